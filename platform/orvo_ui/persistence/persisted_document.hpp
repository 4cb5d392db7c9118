// Persisted application state: a tree of maps and scalars (text, boolean, number, null) kept as
// JSON in the user's configuration directory, written atomically and only when it changed.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

// Why a document could not be opened, written or saved: one short English sentence.
struct DocumentError {
    std::string message;
    bool operator==(const DocumentError&) const = default;
};
using DocumentStatus = std::expected<void, DocumentError>;

// Kinds of values found in a document. Lists are never written by this API but are kept when a
// file holds them.
enum class ValueKind : uint8_t { Null, Boolean, Number, Text, Map, List };

// Keys from the root to a value, e.g. {"settings", "wrap_lines"}.
using DocumentPath = std::vector<std::string>;

// Test hook: answers true for a put that must fail (the path names the value being put).
using WriteFault = std::function<bool(const DocumentPath& path)>;

class PersistedDocument;

// Read access to one map of a document. A handle names its map by path and resolves it on every
// call, so it never dangles inside the tree: when the map has since been replaced by another
// kind of value, reads answer nothing (and puts fail). The document must outlive the handle and
// must not be moved while handles to it are in use.
class ConstMap {
  public:
    // True while the path still leads to a map.
    [[nodiscard]] bool valid() const { return resolve() != nullptr; }
    [[nodiscard]] const DocumentPath& path() const { return path_; }

    // Kind of the value under a key; nothing when the key is missing.
    [[nodiscard]] std::optional<ValueKind> kind(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const { return kind(key).has_value(); }
    // Typed reads: nothing when the key is missing or holds another kind of value.
    [[nodiscard]] std::optional<std::string> get_text(std::string_view key) const;
    [[nodiscard]] std::optional<bool> get_bool(std::string_view key) const;
    [[nodiscard]] std::optional<double> get_number(std::string_view key) const;
    [[nodiscard]] std::optional<ConstMap> get_map(std::string_view key) const;
    // Keys in the map, sorted.
    [[nodiscard]] std::vector<std::string> keys() const;

  protected:
    ConstMap(const PersistedDocument* document, DocumentPath path)
        : document_(document), path_(std::move(path)) {}
    [[nodiscard]] const nlohmann::json* resolve() const;
    [[nodiscard]] const nlohmann::json* find(std::string_view key) const;

    const PersistedDocument* document_;
    DocumentPath path_;

    friend class PersistedDocument;
};

// Read and write access to one map of a document. Every put replaces whatever the key held; a
// put of the value already there changes nothing (the document stays clean).
class Map : public ConstMap {
  public:
    using ConstMap::get_map;
    [[nodiscard]] std::optional<Map> get_map(std::string_view key);

    [[nodiscard]] DocumentStatus put_text(std::string_view key, std::string_view value);
    [[nodiscard]] DocumentStatus put_bool(std::string_view key, bool value);
    // Fails for NaN and infinities, which JSON cannot hold.
    [[nodiscard]] DocumentStatus put_number(std::string_view key, double value);
    [[nodiscard]] DocumentStatus put_integer(std::string_view key, int64_t value);
    [[nodiscard]] DocumentStatus put_null(std::string_view key);
    // Puts a new empty map under the key (replacing whatever was there) and returns it.
    [[nodiscard]] std::expected<Map, DocumentError> put_map(std::string_view key);

  private:
    Map(PersistedDocument* document, DocumentPath path)
        : ConstMap(document, std::move(path)), writable_(document) {}
    [[nodiscard]] DocumentStatus put(std::string_view key, nlohmann::json value);

    PersistedDocument* writable_;

    friend class PersistedDocument;
};

class PersistedDocument {
  public:
    // An empty document held in memory only (save does nothing).
    PersistedDocument();
    PersistedDocument(PersistedDocument&&) noexcept;
    PersistedDocument& operator=(PersistedDocument&&) noexcept;
    PersistedDocument(const PersistedDocument&) = delete;
    PersistedDocument& operator=(const PersistedDocument&) = delete;
    ~PersistedDocument();

    // An in-memory document from JSON text whose root is an object (for tests and tools).
    [[nodiscard]] static std::expected<PersistedDocument, DocumentError>
    from_json(std::string_view text);
    // An empty in-memory document on which every put fails (for tests).
    [[nodiscard]] static PersistedDocument failing_writes();

    [[nodiscard]] ConstMap root() const { return ConstMap(this, {}); }
    [[nodiscard]] Map root() { return Map(this, {}); }

    // Test hook: puts whose path the fault accepts fail and change nothing. An empty function
    // removes the fault.
    void set_write_fault(WriteFault fault) { fault_ = std::move(fault); }

    // True when a put changed the document since it was opened or last saved.
    [[nodiscard]] bool dirty() const { return dirty_; }
    // The file behind the document; nothing for an in-memory document.
    [[nodiscard]] const std::optional<std::filesystem::path>& file() const { return file_; }

    // Writes the document to its file when it is dirty: a temporary file in the same directory,
    // flushed to disk, renamed over the old file. Clean or in-memory documents are not written.
    // On failure the document stays dirty and the old file is untouched.
    [[nodiscard]] DocumentStatus save();

    // The whole document as compact JSON text.
    [[nodiscard]] std::string to_json() const;

  private:
    nlohmann::json root_;
    std::optional<std::filesystem::path> file_;
    bool dirty_ = false;
    WriteFault fault_;

    friend class ConstMap;
    friend class Map;
    friend struct DocumentAccess; // the file opener
};

// Where the document of an application lives: $XDG_CONFIG_HOME/{application_id}/state.json, or
// $HOME/.config/{application_id}/state.json when XDG_CONFIG_HOME is unset, empty or relative.
// The identifier must be one plain path component.
[[nodiscard]] std::expected<std::filesystem::path, DocumentError>
persisted_document_path(std::string_view application_id);

// Opens the document of an application (see persisted_document_path).
[[nodiscard]] std::expected<PersistedDocument, DocumentError>
open_persisted_document(std::string_view application_id);

// Opens the document kept in a given file. A missing file gives an empty document. A corrupt
// file (not JSON, root not an object, or nested deeper than 256 levels) is renamed to
// "{file}.corrupt-{UTC timestamp}", reported in one line on standard error, and the document
// starts empty. Fails when the file exists but cannot be read, or when a corrupt file cannot be
// moved aside (so that it is never overwritten unseen).
[[nodiscard]] std::expected<PersistedDocument, DocumentError>
open_persisted_document_file(const std::filesystem::path& file);

} // namespace orvo_ui
