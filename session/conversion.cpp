/*
** Imperial unit conversions applied to whole sample arrays. No state.
*/
#include "session/conversion.h"

void ConvertSamples(float *samples, int n, double (*convert)(float))
{
    for (int i = 0; i < n; i++)
        samples[i] = (float)convert(samples[i]);
}
