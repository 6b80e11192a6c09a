#pragma once
// Names in level and settings files (object types, elf kinds, section names) compare
// without regard to ASCII case.
namespace Game {

bool sameNoCase(const char* a, const char* b);

} // namespace Game
