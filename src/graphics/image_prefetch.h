#pragma once
// Pictures decoded ahead of need. A screen about to be built names the pictures it will
// load; their files are read at once (on the calling thread: the file layer is not shared
// between threads) and decoded on a few worker threads while the caller goes on, for
// instance creating the window. ReadImage then takes the picture decoded ahead instead of
// decoding the file itself. Converting into texture formats and uploading stay with the
// loading code on the main thread, in the order it has always used, so the texture pages
// come out exactly as before.
#include <string>
#include <vector>

class cFileImage;

// Starts decoding these pictures. Names are compared as paths (any case, '/' equal to
// '\'); a name already waiting, a missing file and a name of no known picture kind are
// left out (ReadImage handles those as it always has, message and all).
void PrefetchPictures(const std::vector<std::string>& paths);

// The picture decoded ahead under this path, taken out of the waiting ones: true when there
// was one, with *out the picture (the caller owns it) or null when its file did not decode.
// A picture no worker has started yet is decoded here and now; one being decoded is waited
// for. False when the path was never prefetched or was already taken.
bool TakePrefetchedPicture(const char* path, cFileImage** out);

// Waits for the workers and drops every picture nobody took (and its file's bytes).
void DropPrefetchedPictures();

// How many prefetched pictures are still waiting to be taken.
int PrefetchedPictureCount();
