#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace test {

// Measures on 44.1 kHz mono sound: loudness in windows and pitch by autocorrelation.
constexpr int kRate = 44100;

inline double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count)
{
    double sum = 0;
    std::size_t end = std::min(s.size(), from + count);
    for (std::size_t i = from; i < end; ++i)
        sum += double(s[i]) * s[i];
    return end > from ? std::sqrt(sum / double(end - from)) : 0;
}

// The first and last sample of the 10 ms windows louder than 1 % of full scale; {0, 0} when
// there are none.
inline std::pair<std::size_t, std::size_t> voiced(const std::vector<std::int16_t>& s)
{
    const std::size_t w = kRate / 100;
    std::size_t first = 0, last = 0;
    bool any = false;
    for (std::size_t i = 0; i + w <= s.size(); i += w)
        if (rms(s, i, w) > 328) {
            if (!any)
                first = i;
            any = true;
            last = i + w;
        }
    return {first, last};
}

// The pitch (Hz) of 40 ms windows, every 20 ms, of the voiced part: the shortest period
// between 2 and 13 ms (500 to 75 Hz) whose normalised autocorrelation comes within 10 % of the
// best one (so that twice the period does not win), when the best passes 0.6; windows without
// a clear period are left out.
inline std::vector<double> pitchTrack(const std::vector<std::int16_t>& s)
{
    const auto [from, to] = voiced(s);
    const std::size_t w = kRate * 40 / 1000;
    const int minLag = kRate / 500, maxLag = kRate / 75;
    std::vector<double> track;
    for (std::size_t at = from; at + w <= to && at + w + maxLag <= s.size(); at += w / 2) {
        std::vector<double> r(maxLag + 1, 0);
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = at; i < at + w; ++i) {
                xy += double(s[i]) * s[i + lag];
                xx += double(s[i]) * s[i];
                yy += double(s[i + lag]) * s[i + lag];
            }
            r[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        }
        const double best = *std::max_element(r.begin(), r.end());
        if (best <= 0.5)
            continue;
        for (int lag = minLag + 1; lag < maxLag; ++lag)
            if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                track.push_back(double(kRate) / lag);
                break;
            }
    }
    return track;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

} // namespace test
