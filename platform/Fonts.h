#pragma once
// The Japanese faces the windows ask for by name are not installed here;
// each name is mapped once, at start-up, to the free face closest to it.

void MapFaceNames();
