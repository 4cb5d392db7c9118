/*
 * Writes one working-tree file as a checkout would, from index content and a git file mode.
 * write_workdir_file resolves the path under the working directory and creates missing folders. It
 * then either makes a symbolic link, or runs the content through the path's to-worktree filters
 * and writes a regular file. Both kinds are first created under a temporary name beside the target
 * and renamed over it. permissions_for keeps an existing regular file's bits or derives new ones
 * from the mode and the umask.
 */
#include "ops/workdir_file.hpp"

#include "core/git_handles.hpp"
#include "handle_owners/unique_fd.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace git_client {
namespace {

using FilterListPtr =
    std::unique_ptr<git_filter_list, handle_owners::FreeWith<git_filter_list_free>>;

Error system_error(const std::string& what) {
    // Uses errno as the failing system call left it, with `what` as the context.
    return Error(std::strerror(errno)).context(what);
}

// The content as a checkout would write it: line endings and the other filters of the path.
Result<std::string> to_worktree(git_repository* repo, const std::string& path,
                                std::string_view content) {
    git_filter_list* raw = nullptr;
    // With no blob given, the filters are chosen from the path and its attributes alone.
    if (const int code = git_filter_list_load(&raw, repo, nullptr, path.c_str(),
                                              GIT_FILTER_TO_WORKTREE, GIT_FILTER_DEFAULT);
        code < 0)
        return std::unexpected(libgit2_error(code, "filters of " + path));
    const FilterListPtr filters(raw);
    // libgit2 gives no list when no filter applies to the path, so the content is returned
    // unchanged.
    if (!filters)
        return std::string(content);
    GitBuf out;
    if (const int code = git_filter_list_apply_to_buffer(out.get(), filters.get(), content.data(),
                                                         content.size());
        code < 0)
        return std::unexpected(libgit2_error(code, "filter " + path));
    return out.str();
}

// A name beside `target` that nothing else uses, for the content before it is renamed over it.
std::string temporary_beside(const std::filesystem::path& target) {
    // The process id keeps the temporary names of different processes apart, e.g. a.txt becomes
    // a.txt.4242.tmp.
    return target.string() + fmt::format(".{}.tmp", ::getpid());
}

Status write_regular(const std::filesystem::path& target, const std::string& bytes,
                     mode_t permissions) {
    const std::string temporary = temporary_beside(target);
    handle_owners::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
    if (!fd)
        return std::unexpected(system_error("create " + temporary));
    size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried; any other negative count, or zero, ends the loop as a
        // failure.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    // The umask narrowed the creation mode; an existing file's permissions are set exactly.
    ok = ok && ::fchmod(fd.get(), permissions) == 0;
    Status result;
    if (!ok)
        result = std::unexpected(system_error("write " + temporary));
    // The result of close is checked too, since a write error can surface only there; an earlier
    // failure keeps its own message.
    if (fd.close() != 0 && result)
        result = std::unexpected(system_error("write " + temporary));
    // Within one file system, rename replaces the target in one step, so the old file stays whole
    // until the new one is complete.
    if (result && ::rename(temporary.c_str(), target.c_str()) != 0)
        result = std::unexpected(system_error("replace " + target.string()));
    if (!result)
        ::unlink(temporary.c_str());
    return result;
}

Status write_link(const std::filesystem::path& target, const std::string& destination) {
    const std::string temporary = temporary_beside(target);
    if (::symlink(destination.c_str(), temporary.c_str()) != 0)
        return std::unexpected(system_error("create link " + temporary));
    // Renaming the link into place replaces whatever was at the target; on failure the temporary
    // link is removed and the old entry stays.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const Error error = system_error("replace " + target.string());
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    }
    return {};
}

mode_t permissions_for(const std::filesystem::path& target, uint32_t mode) {
    struct stat seen {};
    // lstat does not follow a link at the target; only an existing regular file lends its bits,
    // and 07777 keeps the setuid, setgid and sticky bits as well.
    if (::lstat(target.c_str(), &seen) == 0 && S_ISREG(seen.st_mode))
        return seen.st_mode & 07777;
    // Example: an executable blob with umask 022 gives 0777 & ~022 = 0755; any other mode gives
    // 0644.
    const mode_t creation = mode == GIT_FILEMODE_BLOB_EXECUTABLE ? 0777 : 0666;
    // The umask can only be read by setting it, so it is set to 0 and put straight back; the
    // change is process-wide while it lasts.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return creation & ~mask;
}

} // namespace

Status write_workdir_file(git_repository* repo, const std::string& path, std::string_view content,
                          uint32_t mode) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir)
        return fail("no working tree to write " + path);
    const std::filesystem::path target = std::filesystem::path(workdir) / path;
    std::error_code ignored;
    // Errors creating folders are ignored here; a folder still missing shows up as the failure to
    // create the temporary file or link.
    std::filesystem::create_directories(target.parent_path(), ignored);
    if (mode == GIT_FILEMODE_LINK)
        return write_link(target, std::string(content));
    const auto bytes = to_worktree(repo, path, content);
    if (!bytes)
        return std::unexpected(bytes.error());
    return write_regular(target, *bytes, permissions_for(target, mode));
}

} // namespace git_client
