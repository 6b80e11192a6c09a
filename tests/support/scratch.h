#pragma once
// Scratch space for tests: a folder of the test's own under the system's temporary folder,
// removed with everything in it when the object goes, and a guard that makes a folder the
// current one for a while (for code that writes beside itself, such as the "gerr.log" dump).
#include <string>

namespace tt::test {

class ScratchFolder {
public:
    // `tag` names the folder ("/tmp/tt-<tag>-XXXXXX") so a leftover one says whose it is.
    explicit ScratchFolder(const std::string& tag = "test");
    ~ScratchFolder(); // TT_KEEP_TEST_FOLDERS=1 keeps it for a look after a failure
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // The full path of `relative` inside the folder.
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes `bytes` to `relative`, making the folders on the way; answers the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

// Makes `folder` the current folder until the guard goes, then returns to the one before.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous_;
};

// A scratch folder that is also the current folder while it lives.
class ScratchCurrentFolder {
public:
    explicit ScratchCurrentFolder(const std::string& tag = "test") : folder_(tag), current_(folder_.path()) {}
    const ScratchFolder& folder() const { return folder_; }
    const std::string& path() const { return folder_.path(); }

private:
    ScratchFolder folder_;
    CurrentFolder current_;
};

} // namespace tt::test
