// git orders --date-order like this: every commit reachable from the start commits gets an
// in-degree (its number of child edges); the start commits without children enter a queue keyed
// by committer time, each at its first place on the command line; each pop emits a commit and,
// for each parent edge in parent order, a parent whose last child edge this was enters the queue.
// Of equal times, the commit that entered first leaves first, so ties follow the walk itself
// rather than the shape of a heap. (git first sorts the start commits by time, stably; as they all
// enter the queue before any leaves it, that sort changes nothing here.)
//
// The in-degrees are what forces a walk over the whole history. With a commit-graph they are
// counted by a second walk in decreasing generation: every child has a larger generation than its
// parents, so once that walk has passed below a commit's generation, all of the commit's children
// have been counted. It only has to run as deep as the window reaches. Commits read from their
// objects have no generation, and that walk covers all of them before anything is emitted.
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

// git's priority queue ordered by committer date: newest first, and of equal dates the one
// inserted first.
class DateQueue {
  public:
    void insert(uint32_t node, int64_t time) {
        entries_.push_back({time, inserted_++, node});
        std::push_heap(entries_.begin(), entries_.end(), comes_later);
    }

    uint32_t pop() {
        std::pop_heap(entries_.begin(), entries_.end(), comes_later);
        const uint32_t node = entries_.back().node;
        entries_.pop_back();
        return node;
    }

    [[nodiscard]] bool empty() const { return entries_.empty(); }

  private:
    struct Entry {
        int64_t time;
        uint64_t order;
        uint32_t node;
    };

    static bool comes_later(const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.order > b.order;
    }

    std::vector<Entry> entries_;
    uint64_t inserted_ = 0;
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

CommitPtr lookup(git_repository* repo, const git_oid& id) {
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &id) != 0)
        return nullptr;
    return CommitPtr(raw);
}

} // namespace

class DateOrderWalk::Walk {
  public:
    Walk(git_repository* repo, const CommitGraph* graph, std::vector<git_oid> starts,
         const std::vector<git_oid>& shallow)
        : repo_(repo), graph_(graph), shallow_(shallow.begin(), shallow.end()),
          starts_(std::move(starts)) {}

    std::optional<std::vector<WalkedCommit>> next(size_t count) {
        if (failed_ || (!started_ && !start())) {
            failed_ = true;
            return std::nullopt;
        }
        std::vector<WalkedCommit> walked;
        while (walked.size() < count && !ready_.empty()) {
            const uint32_t next = ready_.pop();
            for (size_t i = 0; i < nodes_[next].parents.size(); ++i) {
                const uint32_t parent = nodes_[next].parents[i];
                // Counting adds nodes: `nodes_` may move, so the parent is looked at after it.
                const bool counted = grows(next, parent) && count_children_of(parent);
                if (!counted || (++nodes_[parent].emitted_edges == nodes_[parent].child_edges &&
                                 !enqueue(parent))) {
                    failed_ = true;
                    return std::nullopt;
                }
            }
            Node& emitted = nodes_[next];
            walked.push_back({emitted.id, std::move(emitted.commit), is_shallow(emitted.id)});
        }
        return walked;
    }

  private:
    bool start() {
        started_ = true;
        std::vector<uint32_t> tips; // each start once, at its first place
        for (const git_oid& start : starts_)
            if (const uint32_t node = node_for(start); !nodes_[node].counting) {
                start_counting(node);
                tips.push_back(node);
            }
        for (const uint32_t tip : tips) {
            if (!count_children_of(tip))
                return false;
            if (nodes_[tip].child_edges == 0 && !enqueue(tip))
                return false;
        }
        return true;
    }

    uint32_t add_node(const git_oid& id, std::optional<uint32_t> position) {
        const auto index = static_cast<uint32_t>(nodes_.size());
        Node& node = nodes_.emplace_back();
        node.id = id;
        node.position = position;
        if (position)
            node.generation = graph_->generation(*position);
        return index;
    }

    uint32_t node_for_position(uint32_t position) {
        const auto [found, added] = by_position_.try_emplace(position, 0);
        if (added)
            found->second = add_node(graph_->id_at(position), position);
        return found->second;
    }

    uint32_t node_for(const git_oid& id) {
        if (graph_)
            if (const auto position = graph_->position_of(id))
                return node_for_position(*position);
        const auto [found, added] = by_id_.try_emplace(id, 0);
        if (added)
            found->second = add_node(id, std::nullopt);
        return found->second;
    }

    [[nodiscard]] bool is_shallow(const git_oid& id) const { return shallow_.contains(id); }

    // The parents the walk follows: none at a shallow clone's boundary, whose parents it lacks.
    [[nodiscard]] unsigned walked_parent_count(const git_commit* commit) const {
        return is_shallow(*git_commit_id(commit)) ? 0 : git_commit_parentcount(commit);
    }

    // Parents and time, from the graph or, for a commit it lacks, from the object. The object is
    // not kept: without a graph every commit of the history is read here.
    bool parse(uint32_t index) {
        if (nodes_[index].parsed)
            return true;
        std::vector<uint32_t> parents;
        if (const auto position = nodes_[index].position) {
            if (!graph_->parents(*position, scratch_))
                return false;
            if (!is_shallow(nodes_[index].id))
                for (const uint32_t parent : scratch_)
                    parents.push_back(node_for_position(parent));
            nodes_[index].time = graph_->commit_time(*position);
        } else {
            const CommitPtr commit = lookup(repo_, nodes_[index].id);
            if (!commit)
                return false;
            const unsigned count = walked_parent_count(commit.get());
            for (unsigned i = 0; i < count; ++i) {
                const git_oid* parent = git_commit_parent_id(commit.get(), i);
                if (!parent)
                    return false;
                parents.push_back(node_for(*parent));
            }
            nodes_[index].time = git_commit_time(commit.get());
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

    // A commit about to be ordered by its time: its object is read to be summarised and, when
    // the graph gave its time and parents, must agree with the graph.
    bool enqueue(uint32_t index) {
        if (!parse(index))
            return false;
        Node& node = nodes_[index];
        CommitPtr commit = lookup(repo_, node.id);
        if (!commit)
            return false;
        if (node.position && !agrees(commit.get(), node))
            return false;
        node.commit = std::move(commit);
        ready_.insert(index, node.time);
        return true;
    }

    [[nodiscard]] bool agrees(const git_commit* commit, const Node& node) const {
        if (git_commit_time(commit) != node.time ||
            walked_parent_count(commit) != node.parents.size())
            return false;
        for (unsigned i = 0; i < node.parents.size(); ++i) {
            const git_oid* parent = git_commit_parent_id(commit, i);
            if (!parent || !git_oid_equal(parent, &nodes_[node.parents[i]].id))
                return false;
        }
        return true;
    }

    git_repository* repo_;
    const CommitGraph* graph_;
    std::unordered_set<git_oid, OidHash, OidEqual> shallow_;
    std::vector<Node> nodes_;
    std::unordered_map<uint32_t, uint32_t> by_position_;
    std::unordered_map<git_oid, uint32_t, OidHash, OidEqual> by_id_;
    std::vector<uint32_t> counting_; // max-heap by generation
    std::vector<uint32_t> scratch_;
    std::vector<git_oid> starts_;
    DateQueue ready_;
    bool started_ = false;
    bool failed_ = false;
};

DateOrderWalk::DateOrderWalk(git_repository* repo, const CommitGraph* graph,
                             std::vector<git_oid> starts, const std::vector<git_oid>& shallow)
    : walk_(std::make_unique<Walk>(repo, graph, std::move(starts), shallow)) {}

DateOrderWalk::DateOrderWalk(DateOrderWalk&&) noexcept = default;
DateOrderWalk& DateOrderWalk::operator=(DateOrderWalk&&) noexcept = default;
DateOrderWalk::~DateOrderWalk() = default;

std::optional<std::vector<WalkedCommit>> DateOrderWalk::next(size_t count) {
    return walk_->next(count);
}

std::optional<std::vector<WalkedCommit>> walk_in_date_order(git_repository* repo,
                                                            const CommitGraph* graph,
                                                            const std::vector<git_oid>& starts,
                                                            const std::vector<git_oid>& shallow,
                                                            size_t limit) {
    return DateOrderWalk(repo, graph, starts, shallow).next(limit);
}

} // namespace git_client
