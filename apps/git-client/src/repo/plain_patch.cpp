#include "repo/plain_patch.hpp"

#include "handle_owners/unique_fd.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace git_client {
namespace {

// Files this large are left to the library, which decides when a file is too large to compare.
constexpr uint64_t largest_plain_file = uint64_t{64} << 20;

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

bool config_has(git_config* config, const char* name) {
    git_config_entry* entry = nullptr;
    if (git_config_get_entry(&entry, config, name) != 0)
        return false;
    git_config_entry_free(entry);
    return true;
}

// Line endings are converted only when core.autocrlf says so (or an attribute does).
bool converts_line_endings(git_config* config) {
    if (!config_has(config, "core.autocrlf"))
        return false;
    int value = 0;
    return git_config_get_bool(&value, config, "core.autocrlf") != 0 || value != 0;
}

// Whether a file named `name` exists in a directory of the library's search path for `level`.
bool in_search_path(git_config_level_t level, std::string_view name) {
    GitBuf buffer;
    if (git_libgit2_opts(GIT_OPT_GET_SEARCH_PATH, level, buffer.get()) != 0)
        return true;
    const std::string list = buffer.str();
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(GIT_PATH_LIST_SEPARATOR, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start && exists(list.substr(start, end - start) + "/" + std::string(name)))
            return true;
        start = end + 1;
    }
    return false;
}

// Attribute files that apply to every path: the system's, the user's, the repository's own.
bool has_global_attributes(git_repository* repo, git_config* config) {
    if (config_has(config, "core.attributesfile") ||
        in_search_path(GIT_CONFIG_LEVEL_SYSTEM, "gitattributes") ||
        in_search_path(GIT_CONFIG_LEVEL_XDG, "attributes"))
        return true;
    GitBuf info;
    return git_repository_item_path(info.get(), repo, GIT_REPOSITORY_ITEM_INFO) != 0 ||
           exists(info.str() + "attributes");
}

// Printed without quotes: the library quotes paths with quotes, backslashes and any byte that is
// not printable ASCII.
bool printed_as_is(const char* path) {
    for (const char* at = path; *at; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return false;
    }
    return *path != '\0';
}

bool is_regular(uint16_t mode) {
    return mode == GIT_FILEMODE_BLOB || mode == GIT_FILEMODE_BLOB_EXECUTABLE;
}

// The working-tree side as the library reads it: `size` bytes (the size the comparison saw, or
// the file's own when it saw none). Nothing when the file cannot be read whole.
std::optional<std::vector<char>> read_side(const std::string& path, uint64_t size) {
    const handle_owners::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    if (size == 0) {
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0)
            return std::nullopt;
        size = static_cast<uint64_t>(info.st_size);
    }
    if (size > largest_plain_file)
        return std::nullopt;
    std::vector<char> content(size);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd.get(), content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += static_cast<size_t>(got);
    }
    return content;
}

std::string abbreviated(const git_oid& id, int length) {
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, static_cast<size_t>(length) + 1, &id);
    return text;
}

std::string octal(uint16_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return text;
}

} // namespace

PlainPatchPrinter::PlainPatchPrinter(git_repository* repo, git_index* index,
                                     const git_diff_options& options, int abbrev,
                                     bool safe_crlf_configured)
    : repo_(repo), index_(index), workdir_(git_repository_workdir(repo)), options_(options),
      abbrev_(abbrev), safe_crlf_configured_(safe_crlf_configured) {
    options_.pathspec = {nullptr, 0};
}

std::optional<PlainPatchPrinter> PlainPatchPrinter::of(git_repository* repo, git_index* index,
                                                       const git_diff_options& options) {
    if (!git_repository_workdir(repo))
        return std::nullopt;
    git_config* raw_config = nullptr;
    if (git_repository_config_snapshot(&raw_config, repo) != 0)
        return std::nullopt;
    const ConfigPtr config(raw_config);
    // An abbreviation length of its own is left to the library to read.
    if (config_has(config.get(), "core.abbrev") || converts_line_endings(config.get()) ||
        has_global_attributes(repo, config.get()))
        return std::nullopt;
    return PlainPatchPrinter(repo, index, options, GIT_OID_MINPREFIXLEN + 3,
                             config_has(config.get(), "core.safecrlf"));
}

bool PlainPatchPrinter::directory_has_attributes(const std::string& directory) {
    const auto known = attribute_directories_.find(directory);
    if (known != attribute_directories_.end())
        return known->second;
    // The library reads a directory's attributes from the working tree, else from the index.
    const std::string file = directory.empty() ? ".gitattributes" : directory + "/.gitattributes";
    const bool has =
        exists(workdir_ + file) || git_index_get_bypath(index_, file.c_str(), 0) != nullptr;
    attribute_directories_.emplace(directory, has);
    return has;
}

bool PlainPatchPrinter::attributes_may_apply(const std::string& path) {
    if (directory_has_attributes({}))
        return true;
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (directory_has_attributes(path.substr(0, slash)))
            return true;
    return false;
}

bool PlainPatchPrinter::attributes_leave_alone(const std::string& path, const char* content,
                                               size_t size) {
    // What changes how a working file is compared or printed: its diff driver, and the filters
    // that convert it on its way to the index. Line-ending conversion is the identity on content
    // without a carriage return, unless core.safecrlf may refuse it.
    static constexpr std::array<const char*, 7> names = {
        "diff", "filter", "ident", "working-tree-encoding", "text", "eol", "crlf"};
    constexpr size_t line_ending_names = 3;
    std::array<const char*, names.size()> values{};
    if (git_attr_get_many(values.data(), repo_, GIT_ATTR_CHECK_FILE_THEN_INDEX, path.c_str(),
                          names.size(), const_cast<const char**>(names.data())) != 0)
        return false;
    const bool converts_nothing =
        !safe_crlf_configured_ && std::memchr(content, '\r', size) == nullptr;
    for (size_t i = 0; i < names.size(); ++i) {
        if (git_attr_value(values[i]) == GIT_ATTR_VALUE_UNSPECIFIED)
            continue;
        if (i < names.size() - line_ending_names || !converts_nothing)
            return false;
    }
    return true;
}

std::optional<PlainPatch> PlainPatchPrinter::patch_of(const git_diff_delta& delta) {
    const bool untracked = delta.status == GIT_DELTA_UNTRACKED;
    if ((!untracked && delta.status != GIT_DELTA_MODIFIED) || (delta.flags & GIT_DIFF_FLAG_BINARY))
        return std::nullopt;
    const git_diff_file& old_file = delta.old_file;
    const git_diff_file& new_file = delta.new_file;
    if (!is_regular(new_file.mode) || (!untracked && old_file.mode != new_file.mode) ||
        !new_file.path || !old_file.path || std::strcmp(old_file.path, new_file.path) != 0 ||
        !printed_as_is(new_file.path))
        return std::nullopt;
    const std::string path = new_file.path;
    PlainPatch patch;
    std::optional<std::vector<char>> content = read_side(workdir_ + path, new_file.size);
    if (!content || (attributes_may_apply(path) &&
                     !attributes_leave_alone(path, content->data(), content->size())))
        return std::nullopt;
    patch.new_side = std::move(*content);
    git_oid new_id = new_file.id;
    if (!(new_file.flags & GIT_DIFF_FLAG_VALID_ID) &&
        git_odb_hash(&new_id, patch.new_side.data(), patch.new_side.size(), GIT_OBJECT_BLOB) != 0)
        return std::nullopt;
    const void* old_data = nullptr;
    size_t old_size = 0;
    if (!untracked) {
        git_blob* raw_blob = nullptr;
        if (git_blob_lookup(&raw_blob, repo_, &old_file.id) != 0)
            return std::nullopt;
        patch.old_side.reset(raw_blob);
        old_data = git_blob_rawcontent(raw_blob);
        old_size = static_cast<size_t>(git_blob_rawsize(raw_blob));
    }

    git_patch* raw_patch = nullptr;
    if (git_patch_from_buffers(&raw_patch, old_data, old_size, path.c_str(), patch.new_side.data(),
                               patch.new_side.size(), path.c_str(), &options_) != 0)
        return std::nullopt;
    patch.hunks.reset(raw_patch);
    // Binary files, and files without a hunk (empty ones), have headers of their own.
    if ((git_patch_get_delta(raw_patch)->flags & GIT_DIFF_FLAG_BINARY) ||
        git_patch_num_hunks(raw_patch) == 0)
        return std::nullopt;

    std::string& header = patch.header;
    header = "diff --git a/" + path + " b/" + path + "\n";
    if (untracked) {
        header += "new file mode " + octal(new_file.mode) + "\n";
        header += "index " + abbreviated(old_file.id, abbrev_) + ".." +
                  abbreviated(new_id, abbrev_) + "\n";
        header += "--- /dev/null\n";
    } else {
        header += "index " + abbreviated(old_file.id, abbrev_) + ".." +
                  abbreviated(new_id, abbrev_) + " " + octal(new_file.mode) + "\n";
        header += "--- a/" + path + "\n";
    }
    header += "+++ b/" + path + "\n";
    return patch;
}

} // namespace git_client
