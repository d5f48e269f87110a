#pragma once
/*
** Signal analysis used by channel filtering, GPS repair and statistics.
*/
#include <cstddef>
#include <vector>

/* Low-pass FIR design: nTaps coefficients of a windowed sinc for cut-off fc
** at sampling frequency fs (Blackman window), scaled to unit DC gain.
** Returns false (coeffs untouched) for nTaps < 1, fs <= 0 or fc outside
** (0, fs/2]. */
bool LowPassFIR(double fs, double fc, int nTaps, std::vector<double> *coeffs);

/* Full convolution of x (n values) with h (m values): n + m - 1 outputs. */
void Convolve(const double *x, size_t n, const double *h, size_t m, std::vector<double> *out);

/* Median (mean of the two middle values for even n) and standard deviation
** (divisor n). Both 0 for n == 0. */
double Median(const double *x, size_t n);
double StdDev(const double *x, size_t n, double *mean = nullptr);

/* Counts of x in nBins equal intervals of [base, top]: every value of
** [base, top] falls into exactly one bin (top goes into the last), values
** outside are not counted. centres gets the midpoint of each bin. */
void Histogram(const double *x, size_t n, double base, double top, int nBins,
               std::vector<int> *counts, std::vector<double> *centres);

/* Largest and smallest value with their first indexes; -1 indexes for n == 0. */
void MaxMin1D(const double *x, size_t n, double *max, long *maxIndex, double *min, long *minIndex);
