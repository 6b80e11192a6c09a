#pragma once
// Child processes of the game itself (the level editor's check plays a level in copies of
// the game run headless) and the scratch folders they work in.
#include <string>
#include <vector>

namespace plat {

// This process's id.
int processId();
// The path of the running executable ("" when the system does not tell).
std::string executablePath();
// Starts args[0] with the arguments args[1..], the environment of this process plus the
// "NAME=value" entries of extraEnv, and its standard output and error written to
// outputFile; its process id, or -1 when it cannot start.
int startProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                 const std::string& outputFile);
// -1 while the process runs; its exit status once it has ended (128 + the signal when a
// signal ended it). Never waits.
int pollProcess(int pid);
// Ends the process and waits for it.
void stopProcess(int pid);

// A new, empty folder of this process's own under the temporary folder ("" on failure).
std::string makeTemporaryFolder(const std::string& stem);
// Removes the folder and everything in it (symbolic links are removed, never followed).
void removeFolderTree(const std::string& folder);

} // namespace plat
