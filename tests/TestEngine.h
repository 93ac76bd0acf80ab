#pragma once
// The sound engine a test binary made for its tests (in its main).

class SoundEngine;

SoundEngine& TheEngine();
