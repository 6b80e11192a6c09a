#pragma once
// PLAT_FRAME_TIMES=FILE: one line per frame written to FILE, "frame cpu_ms wall_ms", the
// main thread's processor time and the wall clock from the end of the previous frame to the
// end of this one, so that a benchmark can find the frames that hitch. Off without the
// variable (one test of a flag per frame).
namespace plat {

// Called once before the first frame with 0, then at the end of every frame with the number
// of frames run so far.
void frameTimesNote(int frame);

} // namespace plat
