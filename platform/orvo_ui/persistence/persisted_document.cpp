/*
 * Keeps application state as a JSON object tree that map handles read and write by key path, and
 * loads and saves that tree as a file. Opening reads the file and treats a missing file as an
 * empty document. A file that is unparsable, has a non-object root or is nested too deeply is
 * moved aside before the document starts empty. ConstMap and Map walk their path again from the
 * root on every call, so puts change the shared tree and set the document's dirty flag only when a
 * value really differs. save then writes the tree through a temporary file, fsync and rename, and
 * clears the flag only after that succeeds.
 */
#include "orvo_ui/persistence/persisted_document.hpp"

#include "handle_owners/unique_fd.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/core.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvo_ui {

// Grants the file opener access to the document's inner state.
struct DocumentAccess {
    static PersistedDocument make(nlohmann::json root, std::optional<std::filesystem::path> file) {
        PersistedDocument document;
        document.root_ = std::move(root);
        document.file_ = std::move(file);
        return document;
    }
};

namespace {

using json = nlohmann::json;

// Deepest container nesting accepted, with the root at depth 1: 256 nested containers pass, and a
// 257th makes from_json fail or makes opening move the file aside.
constexpr int max_depth = 256;

// Builds the slash-joined key path used in error messages, e.g. path {"settings"} and last "wrap"
// give "settings/wrap"; an empty path gives just the last key.
std::string join_path(const DocumentPath& path, std::string_view last) {
    std::string text;
    for (const auto& key : path) {
        text += key;
        text += '/';
    }
    text += last;
    return text;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

// Folds the JSON library's value types into ValueKind: the three numeric storages all become
// Number, discarded reads as Null and binary as List; the final return only covers values outside
// the listed cases.
ValueKind kind_of(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
        return ValueKind::Null;
    case json::value_t::boolean:
        return ValueKind::Boolean;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return ValueKind::Number;
    case json::value_t::string:
        return ValueKind::Text;
    case json::value_t::object:
        return ValueKind::Map;
    case json::value_t::array:
    case json::value_t::binary:
        return ValueKind::List;
    }
    return ValueKind::Null;
}

// Depth of the deepest container, counted iteratively so that hostile input cannot exhaust the
// stack; stops counting once the limit is passed.
bool nested_too_deeply(const json& root) {
    std::vector<std::pair<const json*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        // Scalars are skipped before the depth check, so only containers count; a scalar one level
        // below the deepest allowed container does not fail the check.
        if (!value->is_structured())
            continue;
        if (depth > max_depth)
            return true;
        for (const auto& child : *value)
            pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// Removes a temporary file unless it was renamed into place.
class TempFileGuard {
  public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    ~TempFileGuard() {
        if (!committed_)
            ::unlink(path_.c_str());
    }
    void commit() { committed_ = true; }

  private:
    std::string path_;
    bool committed_ = false;
};

enum class ReadOutcome { Missing, Read };

// Appends the whole file to text, which the caller passes in empty; Missing leaves text untouched
// and tells the caller to start an empty document.
std::expected<ReadOutcome, DocumentError> read_file(const std::filesystem::path& file,
                                                    std::string& text) {
    handle_owners::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR: a directory on the way is a file, so there is no state file either; a
        // save will report the problem.
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadOutcome::Missing;
        return std::unexpected(
            DocumentError{fmt::format("cannot read {}: {}", file.string(), errno_text(errno))});
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            return std::unexpected(
                DocumentError{fmt::format("cannot read {}: {}", file.string(), errno_text(errno))});
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return ReadOutcome::Read;
}

// Timestamp for corrupt-file names, in UTC with a fixed 16-character layout; if formatting fails,
// the raw count of seconds is used so that a name is still produced.
std::string utc_timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts) == 0)
        return std::to_string(static_cast<long long>(now));
    return text;
}

// Renames without replacing an existing file; EEXIST when the target exists.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Any error other than an unsupported flag, EEXIST included, is handed back unchanged.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot rename without replacing: check first (racy, but only against
    // another corruption of the same file within the same second).
    std::error_code ignored;
    if (std::filesystem::exists(to, ignored))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Renames a corrupt file to a fresh name and returns that name. It tries base, then base-2 up to
// base-100, moves on only when a name is taken, and stops at the first other error.
std::expected<std::filesystem::path, DocumentError> move_aside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + utc_timestamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::filesystem::path target =
            std::filesystem::path(attempt == 1 ? base : fmt::format("{}-{}", base, attempt));
        const int error = rename_no_replace(file, target);
        if (error == 0)
            return target;
        if (error != EEXIST)
            return std::unexpected(
                DocumentError{fmt::format("cannot move the corrupt state file {} aside: {}",
                                          file.string(), errno_text(error))});
    }
    return std::unexpected(DocumentError{fmt::format(
        "cannot move the corrupt state file {} aside: too many earlier copies", file.string())});
}

// Writes text to a temporary file beside the target, syncs it, then renames it over the target, so
// readers see either the old file or the complete new one; the temporary stays in the target's
// directory because rename works only within one file system.
DocumentStatus write_atomically(const std::filesystem::path& file, std::string_view text) {
    const auto fail = [&](std::string_view what, int error) -> DocumentStatus {
        return std::unexpected(DocumentError{
            fmt::format("cannot save {}: {}: {}", file.string(), what, errno_text(error))});
    };
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // Creates missing parent directories, so the first save of a document whose file never existed
    // also creates its configuration directory.
    std::filesystem::create_directories(directory, ec);
    if (ec)
        return std::unexpected(
            DocumentError{fmt::format("cannot save {}: cannot create {}: {}", file.string(),
                                      directory.string(), ec.message())});

    std::string temp_name = file.string() + ".tmp-XXXXXX";
    // mkostemp replaces the six X characters with a unique suffix and creates the file
    // exclusively, so concurrent saves never share a temporary.
    handle_owners::UniqueFd fd(::mkostemp(temp_name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return fail("cannot create a temporary file", errno);
    // From here on, any early return unlinks the temporary, and the old file stays as it was.
    TempFileGuard guard(temp_name);

    size_t written = 0;
    while (written < text.size()) {
        // A short write advances written and loops; EINTR retries from the same offset.
        const ssize_t put = ::write(fd.get(), text.data() + written, text.size() - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return fail("write failed", errno);
        }
        written += static_cast<size_t>(put);
    }
    // Flushing before the rename means the file that takes the target's name already has its
    // contents on disk.
    if (::fsync(fd.get()) != 0)
        return fail("fsync failed", errno);
    if (fd.close() != 0)
        return fail("close failed", errno);
    if (::rename(temp_name.c_str(), file.c_str()) != 0)
        return fail("rename failed", errno);
    guard.commit();

    // Make the rename itself durable; a failure here leaves a complete file either way.
    handle_owners::UniqueFd dir_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0)
        (void)::fsync(dir_fd.get());
    return {};
}

// The parser's message without its "[json.exception...] " prefix, in printable ASCII (it may
// quote the offending bytes).
std::string printable_reason(std::string_view message) {
    if (message.starts_with('[')) {
        if (const auto end = message.find("] "); end != std::string_view::npos)
            message.remove_prefix(end + 2);
    }
    std::string text;
    // Each byte outside 0x20 to 0x7e, including each byte of a multibyte character, becomes '?'.
    for (const char c : message)
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text;
}

std::optional<std::string> non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// HOME wins when it is set and non-empty; otherwise the password database entry of the real user
// id is used, and an empty home field counts as none.
std::optional<std::filesystem::path> home_directory() {
    if (auto home = non_empty_env("HOME"))
        return std::filesystem::path(*home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf can answer -1 when there is no limit; a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return std::filesystem::path(found->pw_dir);
    return std::nullopt;
}

} // namespace

// --- ConstMap ---

const nlohmann::json* ConstMap::resolve() const {
    // Walks path_ from the root on every call. Each step must be an object holding the key, and
    // the end must be an object too; otherwise the answer is nullptr.
    const json* current = &document_->root_;
    for (const auto& key : path_) {
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(key);
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current->is_object() ? current : nullptr;
}

const nlohmann::json* ConstMap::find(std::string_view key) const {
    const json* map = resolve();
    if (map == nullptr)
        return nullptr;
    const auto it = map->find(std::string(key));
    return it == map->end() ? nullptr : &*it;
}

std::optional<ValueKind> ConstMap::kind(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr)
        return std::nullopt;
    return kind_of(*value);
}

std::optional<std::string> ConstMap::get_text(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    // Copies the string out, so the result stays valid after later puts.
    return value->get_ref<const std::string&>();
}

std::optional<bool> ConstMap::get_bool(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<double> ConstMap::get_number(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    // Integer values are converted to double as well, so get_number reads values stored by both
    // put_integer and put_number.
    return value->get<double>();
}

std::optional<ConstMap> ConstMap::get_map(std::string_view key) const {
    const json* value = find(key);
    if (value == nullptr || !value->is_object())
        return std::nullopt;
    // The child handle records the key rather than a pointer, so it keeps following that key after
    // the parent changes.
    DocumentPath child = path_;
    child.emplace_back(key);
    return ConstMap(document_, std::move(child));
}

std::vector<std::string> ConstMap::keys() const {
    std::vector<std::string> result;
    if (const json* map = resolve())
        for (const auto& item : map->items())
            result.push_back(item.key());
    return result;
}

// --- Map ---

std::optional<Map> Map::get_map(std::string_view key) {
    // Checks through the const overload that the key holds a map now; the returned Map still
    // resolves its path again on each call.
    if (!ConstMap::get_map(key))
        return std::nullopt;
    DocumentPath child = path_;
    child.emplace_back(key);
    return Map(writable_, std::move(child));
}

DocumentStatus Map::put(std::string_view key, nlohmann::json value) {
    DocumentPath target = path_;
    target.emplace_back(key);
    // The fault hook sees the full path of the value, e.g. root().put_bool("x", true) passes
    // {"x"}, and is asked before anything changes, so a refused put leaves the tree and the dirty
    // flag as they were.
    if (writable_->fault_ && writable_->fault_(target))
        return std::unexpected(DocumentError{
            fmt::format("cannot write {}: the document refuses writes", join_path(path_, key))});
    // The const_cast yields the tree of writable_, the same non-const document the handle was
    // created from.
    json* map = const_cast<json*>(resolve());
    if (map == nullptr)
        return std::unexpected(DocumentError{
            fmt::format("cannot write {}: its parent is no longer a map", join_path(path_, key))});
    const auto it = map->find(std::string(key));
    // Example: a stored integer 2 and put_number(2.0) compare equal, but only the new value is a
    // float, so the old value is replaced and the document turns dirty.
    if (it != map->end()) {
        // Equal values of the same kind; integers match across signedness, but an integer and
        // a fractional number of equal value are told apart (they are written differently).
        if (*it == value && kind_of(*it) == kind_of(value) &&
            it->is_number_float() == value.is_number_float())
            return {};
        *it = std::move(value);
    } else {
        // A new key is added; the object keeps its keys ordered, so keys() lists it in sorted
        // position.
        map->emplace(std::string(key), std::move(value));
    }
    // Reached only when something changed, because an equal put returned above without touching
    // the flag.
    writable_->dirty_ = true;
    return {};
}

DocumentStatus Map::put_text(std::string_view key, std::string_view value) {
    return put(key, json(std::string(value)));
}
DocumentStatus Map::put_bool(std::string_view key, bool value) {
    return put(key, json(value));
}
DocumentStatus Map::put_number(std::string_view key, double value) {
    // Checked before put, so put_number never stores NaN or an infinity in the tree.
    if (!std::isfinite(value))
        return std::unexpected(DocumentError{
            fmt::format("cannot write {}: JSON holds only finite numbers", join_path(path_, key))});
    return put(key, json(value));
}
DocumentStatus Map::put_integer(std::string_view key, int64_t value) {
    return put(key, json(value));
}
DocumentStatus Map::put_null(std::string_view key) {
    return put(key, json(nullptr));
}

std::expected<Map, DocumentError> Map::put_map(std::string_view key) {
    // Replaces any old value, even a filled map, with an empty one; a key that already holds an
    // empty object is left as it is and keeps the document clean.
    if (auto status = put(key, json::object()); !status)
        return std::unexpected(std::move(status.error()));
    DocumentPath child = path_;
    child.emplace_back(key);
    return Map(writable_, std::move(child));
}

// --- PersistedDocument ---

PersistedDocument::PersistedDocument() : root_(json::object()) {}
PersistedDocument::PersistedDocument(PersistedDocument&&) noexcept = default;
PersistedDocument& PersistedDocument::operator=(PersistedDocument&&) noexcept = default;
PersistedDocument::~PersistedDocument() = default;

std::expected<PersistedDocument, DocumentError>
PersistedDocument::from_json(std::string_view text) {
    // Parses without exceptions: invalid text yields a discarded value instead.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded())
        return std::unexpected(DocumentError{"the document text is not valid JSON"});
    if (!root.is_object())
        return std::unexpected(DocumentError{"the document root is not an object"});
    if (nested_too_deeply(root))
        return std::unexpected(DocumentError{"the document is nested too deeply"});
    // No file is attached, so save on this document only clears the dirty flag.
    return DocumentAccess::make(std::move(root), std::nullopt);
}

PersistedDocument PersistedDocument::failing_writes() {
    PersistedDocument document;
    document.set_write_fault([](const DocumentPath&) { return true; });
    return document;
}

std::string PersistedDocument::to_json() const {
    // Invalid UTF-8 inside strings is replaced during dumping instead of throwing, the same as in
    // save.
    return root_.dump(-1, ' ', false, json::error_handler_t::replace);
}

DocumentStatus PersistedDocument::save() {
    if (!dirty_)
        return {};
    if (file_) {
        // Saved files are indented by two spaces and end with a newline.
        std::string text = root_.dump(2, ' ', false, json::error_handler_t::replace);
        text += '\n';
        if (auto status = write_atomically(*file_, text); !status)
            return status;
    }
    // The flag is cleared only after a successful write, or when there is no file, so a failed
    // save can simply be retried.
    dirty_ = false;
    return {};
}

// --- opening ---

std::expected<std::filesystem::path, DocumentError>
persisted_document_path(std::string_view application_id) {
    // Rejects identifiers that are empty, "." or "..", or that contain a slash or a NUL byte, so
    // the result stays exactly one directory below the base.
    if (application_id.empty() || application_id == "." || application_id == ".." ||
        application_id.find('/') != std::string_view::npos ||
        application_id.find('\0') != std::string_view::npos)
        return std::unexpected(
            DocumentError{fmt::format("invalid application identifier \"{}\"", application_id)});
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is ignored, and the home directory is used instead.
    if (auto xdg = non_empty_env("XDG_CONFIG_HOME"); xdg && xdg->front() == '/')
        base = *xdg;
    else if (auto home = home_directory())
        base = *home / ".config";
    else
        return std::unexpected(
            DocumentError{"cannot find the configuration directory: HOME is not set"});
    return base / std::string(application_id) / "state.json";
}

std::expected<PersistedDocument, DocumentError>
open_persisted_document(std::string_view application_id) {
    auto file = persisted_document_path(application_id);
    if (!file)
        return std::unexpected(std::move(file.error()));
    return open_persisted_document_file(*file);
}

std::expected<PersistedDocument, DocumentError>
open_persisted_document_file(const std::filesystem::path& file) {
    std::string text;
    // An open or read failure other than a missing file ends opening here, before any parsing or
    // renaming.
    auto outcome = read_file(file, text);
    if (!outcome)
        return std::unexpected(std::move(outcome.error()));
    if (*outcome == ReadOutcome::Missing)
        return DocumentAccess::make(json::object(), file);

    std::string problem;
    json root;
    try {
        // Parses with exceptions, unlike from_json, so that the parser's message can explain the
        // corruption.
        root = json::parse(text);
        if (!root.is_object())
            problem = "its root is not an object";
        else if (nested_too_deeply(root))
            problem = "it is nested too deeply";
    } catch (const json::exception& error) {
        problem = printable_reason(error.what());
    }
    if (problem.empty())
        return DocumentAccess::make(std::move(root), file);

    auto aside = move_aside(file);
    if (!aside)
        return std::unexpected(std::move(aside.error()));
    // Reports both the reason and the new name, so the user can find the old contents.
    fmt::print(stderr, "warning: state file {} is corrupt ({}); moved it to {} and started empty\n",
               file.string(), problem, aside->string());
    std::fflush(stderr);
    return DocumentAccess::make(json::object(), file);
}

} // namespace orvo_ui
