#pragma once
// "gerr.log": the developer dumps of the graphics, sound and file state.

// printf-style; opens the log on the first call (truncating an old one), writes the text
// and flushes.
void logWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
