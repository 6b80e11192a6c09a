/*
 * Gives a test its own temporary folder and, separately, a temporary change of working directory,
 * both undone by destructors. Failing to set either up throws, while errors during cleanup are
 * ignored.
 */
#include "support/scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace tt::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& tag) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp fills in the X's within this string, which then is
    // the folder's path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tt-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Any value keeps the folder, even an empty one.
    if (std::getenv("TT_KEEP_TEST_FOLDERS"))
        return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ScratchFolder::write(const std::string& relative, const std::string& bytes) const {
    std::string full = file(relative);
    std::error_code ec;
    fs::create_directories(fs::path(full).parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushing first brings out errors still waiting in the buffer; a file that did not open fails
    // here too.
    if (!out.flush())
        throw std::runtime_error("cannot write " + full);
    return full;
}

// The working directory belongs to the whole process, so nested changes must end in reverse order.
CurrentFolder::CurrentFolder(const std::string& folder) {
    std::error_code ec;
    previous_ = fs::current_path(ec).string();
    fs::current_path(folder, ec);
    if (ec)
        throw std::runtime_error("cannot change into " + folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

} // namespace tt::test
