// git's commit-graph files, read directly: libgit2 1.5 ignores split chains and rejects any
// file carrying the generation-data chunks that git writes by default.
#pragma once

#include "git_files/checksum_record.hpp"

#include <cstdint>
#include <filesystem>
#include <git2.h>
#include <memory>
#include <optional>
#include <vector>

namespace git_client {

class CommitGraph {
  public:
    // A generation that orders after every stored one: commits missing from the graph.
    static constexpr uint64_t unknown_generation = UINT64_MAX;

    // objects/info/commit-graph, else the chain under objects/info/commit-graphs/ (its lowest
    // layers up to the first one that fails a check). Absent when neither gives a usable layer:
    // a missing file, a wrong checksum, another version or hash, malformed chunks. A layer that
    // `record` remembers is not hashed again; one verified now is remembered in it.
    [[nodiscard]] static std::optional<CommitGraph> open(const std::filesystem::path& objects_dir,
                                                         ChecksumRecord* record = nullptr);

    CommitGraph(CommitGraph&&) noexcept;
    CommitGraph& operator=(CommitGraph&&) noexcept;
    ~CommitGraph();

    [[nodiscard]] uint32_t size() const { return total_; }
    [[nodiscard]] std::optional<uint32_t> position_of(const git_oid& id) const;
    [[nodiscard]] git_oid id_at(uint32_t position) const;
    // The parents' positions in parent order; false when the stored edges are malformed.
    [[nodiscard]] bool parents(uint32_t position, std::vector<uint32_t>& out) const;
    // Committer time as stored (34 bits).
    [[nodiscard]] int64_t commit_time(uint32_t position) const;
    // Corrected commit date when every layer has one, else topological level. Either is larger
    // for a commit than for any of its parents.
    [[nodiscard]] uint64_t generation(uint32_t position) const;
    // Which kind generation() answers, for tests.
    [[nodiscard]] bool uses_corrected_dates() const { return corrected_dates_; }
    [[nodiscard]] size_t layer_count() const { return layers_.size(); }
    // Reads the graph's files whole into memory, for a walk that visits many of its commits.
    void hold_in_memory();

    struct Layer;

  private:
    CommitGraph() = default;
    [[nodiscard]] const Layer& layer_of(uint32_t position) const;

    std::vector<std::unique_ptr<Layer>> layers_; // the base first
    uint32_t total_ = 0;
    bool corrected_dates_ = false;
};

} // namespace git_client
