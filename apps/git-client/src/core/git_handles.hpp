// Owners for libgit2 objects: every handle is freed by its owner, never by hand.
#pragma once

#include "core/error.hpp"
#include "handle_owners/free_with.hpp"

#include <git2.h>
#include <memory>
#include <string>

namespace git_client {

using RepositoryPtr = std::unique_ptr<git_repository, handle_owners::FreeWith<git_repository_free>>;
using ConfigPtr = std::unique_ptr<git_config, handle_owners::FreeWith<git_config_free>>;
using ReferencePtr = std::unique_ptr<git_reference, handle_owners::FreeWith<git_reference_free>>;
using ReferenceIteratorPtr =
    std::unique_ptr<git_reference_iterator, handle_owners::FreeWith<git_reference_iterator_free>>;
using BranchIteratorPtr =
    std::unique_ptr<git_branch_iterator, handle_owners::FreeWith<git_branch_iterator_free>>;
using StatusListPtr =
    std::unique_ptr<git_status_list, handle_owners::FreeWith<git_status_list_free>>;
using DiffPtr = std::unique_ptr<git_diff, handle_owners::FreeWith<git_diff_free>>;
using PatchPtr = std::unique_ptr<git_patch, handle_owners::FreeWith<git_patch_free>>;
using IndexPtr = std::unique_ptr<git_index, handle_owners::FreeWith<git_index_free>>;
using TreePtr = std::unique_ptr<git_tree, handle_owners::FreeWith<git_tree_free>>;
using CommitPtr = std::unique_ptr<git_commit, handle_owners::FreeWith<git_commit_free>>;
using ObjectPtr = std::unique_ptr<git_object, handle_owners::FreeWith<git_object_free>>;
using TagPtr = std::unique_ptr<git_tag, handle_owners::FreeWith<git_tag_free>>;
using RevwalkPtr = std::unique_ptr<git_revwalk, handle_owners::FreeWith<git_revwalk_free>>;
using RemotePtr = std::unique_ptr<git_remote, handle_owners::FreeWith<git_remote_free>>;
using SignaturePtr = std::unique_ptr<git_signature, handle_owners::FreeWith<git_signature_free>>;
using BlobPtr = std::unique_ptr<git_blob, handle_owners::FreeWith<git_blob_free>>;
using AnnotatedCommitPtr =
    std::unique_ptr<git_annotated_commit, handle_owners::FreeWith<git_annotated_commit_free>>;

// A git_buf that frees its contents when it goes out of scope.
class GitBuf {
  public:
    GitBuf() = default;
    GitBuf(const GitBuf&) = delete;
    GitBuf& operator=(const GitBuf&) = delete;
    ~GitBuf() { git_buf_dispose(&buf_); }
    git_buf* get() { return &buf_; }
    [[nodiscard]] std::string str() const {
        return buf_.ptr ? std::string(buf_.ptr, buf_.size) : "";
    }

  private:
    git_buf buf_ = GIT_BUF_INIT;
};

// A git_strarray filled by libgit2 and disposed by its owner.
class GitStrArray {
  public:
    GitStrArray() = default;
    GitStrArray(const GitStrArray&) = delete;
    GitStrArray& operator=(const GitStrArray&) = delete;
    ~GitStrArray() { git_strarray_dispose(&array_); }
    git_strarray* get() { return &array_; }
    [[nodiscard]] size_t size() const { return array_.count; }
    [[nodiscard]] const char* operator[](size_t i) const { return array_.strings[i]; }

  private:
    git_strarray array_ = {nullptr, 0};
};

// Keeps libgit2 initialised for as long as it lives; cheap to nest.
class GitLibrary {
  public:
    GitLibrary() { git_libgit2_init(); }
    GitLibrary(const GitLibrary&) = delete;
    GitLibrary& operator=(const GitLibrary&) = delete;
    ~GitLibrary() { git_libgit2_shutdown(); }
};

// The error libgit2 reported for the call that just failed, wrapped under `what`.
// Must be called on the failing thread right after the failing call.
[[nodiscard]] Error libgit2_error(int code, const std::string& what);

} // namespace git_client

namespace git_client {

using TreeEntryPtr = std::unique_ptr<git_tree_entry, handle_owners::FreeWith<git_tree_entry_free>>;

// The error libgit2 reported for the call that just failed, with the library's own message as
// the outermost description (for steps that add none). Same calling rule as above.
[[nodiscard]] Error libgit2_error(int code);

using OdbPtr = std::unique_ptr<git_odb, handle_owners::FreeWith<git_odb_free>>;

} // namespace git_client
