#pragma once
// The one format everything is mixed in: 44.1 kHz, 16-bit, stereo.

inline constexpr int OutputRate = 44100;
inline constexpr int OutputChannels = 2;
inline constexpr int OutputFrameBytes = 4;
