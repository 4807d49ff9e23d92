/*
 * Builds Audio EQ cookbook high-pass, peak and high-shelf sections in double precision to serve as
 * references for the processor's filters. Biquad keeps a0 unnormalized. response and magnitudeDb
 * evaluate the transfer function on the unit circle, decayLength sizes a response from the slowest
 * pole, and run filters a signal from zero state.
 */
#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Audio EQ cookbook biquads in double precision, independent of the plug-in's own design code.
namespace Cookbook
{
constexpr double pi = 3.14159265358979323846;

struct Biquad
{
    double b0, b1, b2, a0, a1, a2;

    std::complex<double> response (double frequency, double rate) const
    {
        // z is e^(-jw), acting as z^-1, and dividing by the whole denominator absorbs a0.
        const auto z = std::polar (1.0, -2.0 * pi * frequency / rate);
        return (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z);
    }

    double magnitudeDb (double frequency, double rate) const
    {
        return 20.0 * std::log10 (std::abs (response (frequency, rate)));
    }

    // Samples in which the slowest pole decays by e to the power of `timeConstants`.
    size_t decayLength (double timeConstants) const
    {
        // Poles are the roots of a0 p^2 + a1 p + a2, which are complex for a resonant pair. The
        // largest must lie inside the unit circle: a pole of 0.99 gives 10 / 0.01005 = 994.98, so
        // 10 time constants take 995 samples.
        const auto root = std::sqrt (std::complex<double> (a1 * a1 - 4.0 * a0 * a2));
        const double pole = std::max (std::abs ((-a1 + root) / (2.0 * a0)), std::abs ((-a1 - root) / (2.0 * a0)));
        return static_cast<size_t> (std::ceil (timeConstants / -std::log (pole)));
    }

    // The section run over a signal in double precision, from rest.
    std::vector<double> run (const std::vector<double>& input) const
    {
        std::vector<double> output (input.size());
        const double* x = input.data();
        double* y = output.data();
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        for (size_t n = 0; n < input.size(); ++n)
        {
            y[n] = (b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1;
            x1 = x[n];
            y2 = y1;
            y1 = y[n];
        }

        return output;
    }
};

inline Biquad highPass (double rate, double f0, double q)
{
    const double w = 2.0 * pi * f0 / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
    return { (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha };
}

inline Biquad peak (double rate, double f0, double q, double gainDb)
{
    // A is the square root of the linear gain, so 6 dB gives A near 1.41 and a peak of A squared,
    // about 2, at f0.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * f0 / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
    return { 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A };
}

inline Biquad highShelf (double rate, double f0, double q, double gainDb)
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * f0 / rate, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
    const double k = 2.0 * std::sqrt (A) * alpha;
    return { A * ((A + 1.0) + (A - 1.0) * c + k), -2.0 * A * ((A - 1.0) + (A + 1.0) * c), A * ((A + 1.0) + (A - 1.0) * c - k),
             (A + 1.0) - (A - 1.0) * c + k, 2.0 * ((A - 1.0) - (A + 1.0) * c), (A + 1.0) - (A - 1.0) * c - k };
}
} // namespace Cookbook
