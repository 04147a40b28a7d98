// The few figures the benchmark draws from repeated measurements. Medians, never a single run: one slow
// round (another process on the machine) moves a mean but not a median.
#pragma once

#include <algorithm>
#include <vector>

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double maximum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// a / b, or 0 when b is 0 (a figure that nothing measured).
inline double ratio(double a, double b) { return b == 0 ? 0 : a / b; }
