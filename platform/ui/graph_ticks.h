#pragma once
/*
** Axis ticks of the graph control: steps of 1, 2 or 5 times a power of ten,
** and the texts of their labels. Plain arithmetic, no Qt; the graph widget
** asks for the ticks of each axis at every render of its traces.
*/
#include <string>
#include <vector>

struct GraphTicks {
    double step = 0;                 /* distance between two ticks (> 0) */
    int decimals = 0;                /* decimals that tell the ticks apart */
    std::vector<double> values;      /* ticks inside [lo, hi], ascending */
};

/* Largest-step-first choice of a 1-2-5 step that gives at most maxTicks
** intervals over [lo, hi] (lo and hi in any order). Returns false and leaves
** *out untouched when the range is empty, not finite or maxTicks < 1. */
bool GraphNiceTicks(double lo, double hi, int maxTicks, GraphTicks *out);

/* Exactly `divisions` equal intervals over [lo, hi]: divisions + 1 ticks.
** Returns false (out untouched) for divisions < 1 or a non-finite range. */
bool GraphDivisionTicks(double lo, double hi, int divisions, GraphTicks *out);

/* A tick's label with that many decimals, in the C locale; "-0" is "0". */
std::string GraphTickLabel(double value, int decimals);
