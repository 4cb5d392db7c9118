// libgit2 1.5 sorts topologically and by time like this: every commit reachable from the pushed
// ones gets an in-degree (its number of child edges); the pushed commits without children enter
// a binary heap keyed by committer time, in push order; each pop emits a commit and, for each
// parent edge in parent order, a parent whose last child edge this was enters the heap. Ties in
// time are settled by the heap's shape, so the heap below repeats libgit2's sift rules exactly.
//
// The in-degrees are what forces libgit2 to visit the whole history. Here they are counted by a
// second walk in decreasing generation: every child has a larger generation than its parents, so
// once that walk has passed below a commit's generation, all of the commit's children have been
// counted. It only has to run as deep as the window reaches.
#include "repo/history_walk.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace git_client {
namespace {

constexpr uint64_t unknown = CommitGraph::unknown_generation;

struct Node {
    git_oid id{};
    std::optional<uint32_t> position; // in the graph
    uint64_t generation = unknown;
    int64_t time = 0;
    std::vector<uint32_t> parents; // node indices, in parent order
    bool parsed = false;
    bool counting = false;      // entered the in-degree walk
    uint32_t child_edges = 0;   // counted by the in-degree walk
    uint32_t emitted_edges = 0; // of those, from commits already emitted
    CommitPtr commit;
};

// libgit2's git_pqueue with git_commit_list_time_cmp: newest first, same sift-up and sift-down.
class TimeHeap {
  public:
    explicit TimeHeap(const std::vector<Node>& nodes) : nodes_(nodes) {}

    void insert(uint32_t node) {
        items_.push_back(node);
        size_t at = items_.size() - 1;
        const uint32_t kid = items_[at];
        while (at > 0) {
            const size_t parent_at = (at - 1) >> 1;
            if (order(items_[parent_at], kid) <= 0)
                break;
            items_[at] = items_[parent_at];
            at = parent_at;
        }
        items_[at] = kid;
    }

    uint32_t pop() {
        const uint32_t top = items_.front();
        if (items_.size() > 1) {
            items_.front() = items_.back();
            items_.pop_back();
            sift_down();
        } else {
            items_.pop_back();
        }
        return top;
    }

    [[nodiscard]] bool empty() const { return items_.empty(); }

  private:
    // > 0 when `a` is older than `b`.
    [[nodiscard]] int order(uint32_t a, uint32_t b) const {
        const int64_t ta = nodes_[a].time, tb = nodes_[b].time;
        return ta < tb ? 1 : ta > tb ? -1 : 0;
    }

    void sift_down() {
        size_t at = 0;
        const uint32_t parent = items_[0];
        for (;;) {
            size_t kid_at = 2 * at + 1;
            if (kid_at >= items_.size())
                break;
            if (kid_at + 1 < items_.size() && order(items_[kid_at], items_[kid_at + 1]) > 0)
                ++kid_at;
            if (order(parent, items_[kid_at]) <= 0)
                break;
            items_[at] = items_[kid_at];
            at = kid_at;
        }
        items_[at] = parent;
    }

    const std::vector<Node>& nodes_;
    std::vector<uint32_t> items_;
};

// Orders the in-degree walk's max-heap: the larger generation on top.
struct Shallower {
    const std::vector<Node>& nodes;
    bool operator()(uint32_t a, uint32_t b) const {
        return nodes[a].generation < nodes[b].generation;
    }
};

struct OidHash {
    size_t operator()(const git_oid& id) const {
        size_t value;
        std::memcpy(&value, id.id, sizeof value);
        return value;
    }
};
struct OidEqual {
    bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};

class Walk {
  public:
    Walk(git_repository* repo, const CommitGraph& graph) : repo_(repo), graph_(graph) {}

    std::optional<std::vector<WalkedCommit>> run(const std::vector<git_oid>& starts, size_t limit) {
        // libgit2 keeps each pushed commit once, at the place of its last push.
        std::vector<uint32_t> tips;
        std::unordered_set<uint32_t> pushed;
        for (auto start = starts.rbegin(); start != starts.rend(); ++start)
            if (const uint32_t node = node_for(*start); pushed.insert(node).second)
                tips.push_back(node);
        std::reverse(tips.begin(), tips.end());
        for (const uint32_t tip : tips)
            start_counting(tip);

        TimeHeap ready(nodes_);
        for (const uint32_t tip : tips) {
            if (!count_children_of(tip))
                return std::nullopt;
            if (nodes_[tip].child_edges == 0) {
                if (!verify(tip))
                    return std::nullopt;
                ready.insert(tip);
            }
        }

        std::vector<WalkedCommit> window;
        while (window.size() < limit && !ready.empty()) {
            const uint32_t next = ready.pop();
            for (size_t i = 0; i < nodes_[next].parents.size(); ++i) {
                const uint32_t parent = nodes_[next].parents[i];
                if (!grows(next, parent) || !count_children_of(parent))
                    return std::nullopt;
                Node& p = nodes_[parent];
                if (++p.emitted_edges == p.child_edges) {
                    if (!verify(parent))
                        return std::nullopt;
                    ready.insert(parent);
                }
            }
            window.push_back({nodes_[next].id, std::move(nodes_[next].commit)});
        }
        return window;
    }

  private:
    uint32_t add_node(const git_oid& id, std::optional<uint32_t> position) {
        const auto index = static_cast<uint32_t>(nodes_.size());
        Node& node = nodes_.emplace_back();
        node.id = id;
        node.position = position;
        if (position)
            node.generation = graph_.generation(*position);
        return index;
    }

    uint32_t node_for_position(uint32_t position) {
        const auto [found, added] = by_position_.try_emplace(position, 0);
        if (added)
            found->second = add_node(graph_.id_at(position), position);
        return found->second;
    }

    uint32_t node_for(const git_oid& id) {
        if (const auto position = graph_.position_of(id))
            return node_for_position(*position);
        const auto [found, added] = by_id_.try_emplace(id, 0);
        if (added)
            found->second = add_node(id, std::nullopt);
        return found->second;
    }

    // Parents and time, from the graph or, for a commit it lacks, from the object.
    bool parse(uint32_t index) {
        if (nodes_[index].parsed)
            return true;
        std::vector<uint32_t> parents;
        if (const auto position = nodes_[index].position) {
            if (!graph_.parents(*position, scratch_))
                return false;
            for (const uint32_t parent : scratch_)
                parents.push_back(node_for_position(parent));
            nodes_[index].time = graph_.commit_time(*position);
        } else {
            git_commit* raw = nullptr;
            if (git_commit_lookup(&raw, repo_, &nodes_[index].id) != 0)
                return false;
            CommitPtr commit(raw);
            const unsigned count = git_commit_parentcount(commit.get());
            for (unsigned i = 0; i < count; ++i) {
                const git_oid* parent = git_commit_parent_id(commit.get(), i);
                if (!parent)
                    return false;
                parents.push_back(node_for(*parent));
            }
            nodes_[index].time = git_commit_time(commit.get());
            nodes_[index].commit = std::move(commit);
        }
        Node& node = nodes_[index];
        node.parents = std::move(parents);
        node.parsed = true;
        return true;
    }

    void start_counting(uint32_t index) {
        if (nodes_[index].counting)
            return;
        nodes_[index].counting = true;
        counting_.push_back(index);
        std::push_heap(counting_.begin(), counting_.end(), Shallower{nodes_});
    }

    // The in-degree walk, run until every possible child of `index` has been counted: all
    // commits of a larger generation, and all commits missing from the graph (whose children
    // are missing from it too, as a graph holds the parents of each of its commits).
    bool count_children_of(uint32_t index) {
        const uint64_t floor = nodes_[index].generation;
        while (!counting_.empty()) {
            const uint32_t top = counting_.front();
            const uint64_t generation = nodes_[top].generation;
            if (generation <= floor && generation != unknown)
                break;
            std::pop_heap(counting_.begin(), counting_.end(), Shallower{nodes_});
            counting_.pop_back();
            if (!parse(top))
                return false;
            for (size_t i = 0; i < nodes_[top].parents.size(); ++i) {
                const uint32_t parent = nodes_[top].parents[i];
                if (!grows(top, parent))
                    return false;
                ++nodes_[parent].child_edges;
                start_counting(parent);
            }
        }
        return true;
    }

    // Every edge the walks follow is checked: generations that do not grow from parent to child
    // make a graph not to be trusted.
    [[nodiscard]] bool grows(uint32_t child, uint32_t parent) const {
        const uint64_t generation = nodes_[child].generation;
        return generation == unknown || nodes_[parent].generation < generation;
    }

    // A commit about to be ordered by its time: the object must agree with the graph.
    bool verify(uint32_t index) {
        if (!parse(index))
            return false;
        Node& node = nodes_[index];
        if (node.commit)
            return true; // read from the object itself
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo_, &node.id) != 0)
            return false;
        CommitPtr commit(raw);
        if (git_commit_time(commit.get()) != node.time ||
            git_commit_parentcount(commit.get()) != node.parents.size())
            return false;
        for (unsigned i = 0; i < node.parents.size(); ++i) {
            const git_oid* parent = git_commit_parent_id(commit.get(), i);
            if (!parent || !git_oid_equal(parent, &nodes_[node.parents[i]].id))
                return false;
        }
        node.commit = std::move(commit);
        return true;
    }

    git_repository* repo_;
    const CommitGraph& graph_;
    std::vector<Node> nodes_;
    std::unordered_map<uint32_t, uint32_t> by_position_;
    std::unordered_map<git_oid, uint32_t, OidHash, OidEqual> by_id_;
    std::vector<uint32_t> counting_; // max-heap by generation
    std::vector<uint32_t> scratch_;
};

} // namespace

std::optional<std::vector<WalkedCommit>> walk_with_generations(git_repository* repo,
                                                               const CommitGraph& graph,
                                                               const std::vector<git_oid>& starts,
                                                               size_t limit) {
    return Walk(repo, graph).run(starts, limit);
}

} // namespace git_client
