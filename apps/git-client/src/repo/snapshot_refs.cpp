// Steps 7, 9, 10, 11 and 12 of a load: reference labels, branches, tags, stashes and
// remotes. Upstreams and remotes are read without libgit2's regular-expression configuration
// calls, which leak in libgit2 1.5.1 (see read_remotes).
#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/snapshot_steps.hpp"

#include <memory>
#include <set>

namespace git_client::snapshot_steps {
namespace {

RefKind label_kind(const git_reference* ref) {
    if (git_reference_is_tag(ref))
        return RefKind::Tag;
    if (git_reference_is_remote(ref))
        return RefKind::Remote;
    return RefKind::Local;
}

// The type of an object from its header alone; absent when it cannot be read.
std::optional<git_object_t> object_type(git_odb* odb, const git_oid& id) {
    size_t size = 0;
    git_object_t type = GIT_OBJECT_INVALID;
    if (!odb || git_odb_read_header(&size, &type, odb, &id) != 0)
        return std::nullopt;
    return type;
}

// Where a label is filed: the reference's direct target, except that a tag is filed under the
// commit it peels to, so that an annotated tag shows on its commit's history row. A tag that
// does not peel to a commit stays under its direct target. Object headers and the peeled values
// of packed-refs answer the common cases without reading any object, and so does the commit-graph,
// which holds only commits: a commit is its own peel, and libgit2 peels a packed tag from its
// peeled value.
git_oid label_target(git_odb* odb, const CommitGraph* graph, const git_reference* ref,
                     const git_oid& direct) {
    if (!git_reference_is_tag(ref))
        return direct;
    const git_oid* peeled = git_reference_target_peel(ref);
    if (odb && graph) {
        if (peeled && graph->position_of(*peeled))
            return *peeled;
        if (!peeled && graph->position_of(direct))
            return direct;
    }
    if (odb) {
        // A commit is its own peel; a tree or a blob never peels to a commit.
        const auto type = object_type(odb, direct);
        if (type == GIT_OBJECT_COMMIT || type == GIT_OBJECT_TREE || type == GIT_OBJECT_BLOB)
            return direct;
        if (type == GIT_OBJECT_TAG && peeled && object_type(odb, *peeled) == GIT_OBJECT_COMMIT)
            return *peeled;
    }
    git_object* raw = nullptr;
    if (git_reference_peel(&raw, ref, GIT_OBJECT_COMMIT) != 0)
        return direct;
    const ObjectPtr commit(raw);
    return *git_object_id(commit.get());
}

uint32_t truncated(size_t count) {
    return static_cast<uint32_t>(count);
}

using ConfigIteratorPtr =
    std::unique_ptr<git_config_iterator, handle_owners::FreeWith<git_config_iterator_free>>;

struct RemoteConfig {
    std::set<std::string> names;
    std::vector<InsteadOf> instead_of; // in configuration order
};

// One pass over every configuration entry, no pattern matching.
RemoteConfig scan_remote_config(git_config* config) {
    RemoteConfig found;
    git_config_iterator* raw = nullptr;
    if (git_config_iterator_new(&raw, config) != 0)
        return found;
    const ConfigIteratorPtr iterator(raw);
    git_config_entry* entry = nullptr;
    while (git_config_next(&entry, iterator.get()) == 0) {
        if (!entry || !entry->name)
            continue;
        // Section and variable names come lowercased; a subsection keeps its case and may
        // contain dots.
        const std::string_view key = entry->name;
        if (key.starts_with("remote.")) {
            std::string_view rest = key.substr(7);
            if (rest.ends_with(".url"))
                rest.remove_suffix(4);
            else if (rest.ends_with(".pushurl"))
                rest.remove_suffix(8);
            else
                continue;
            if (!rest.empty())
                found.names.emplace(rest);
        } else if (key.starts_with("url.") && key.ends_with(".insteadof") && entry->value &&
                   key.size() > 4 + 10) {
            found.instead_of.push_back(
                {std::string(key.substr(4, key.size() - 4 - 10)), entry->value});
        }
    }
    return found;
}

using RefspecPtr = std::unique_ptr<git_refspec, handle_owners::FreeWith<git_refspec_free>>;

std::optional<std::string> config_string(git_config* config, const std::string& key) {
    GitBuf value;
    if (git_config_get_string_buf(value.get(), config, key.c_str()) != 0)
        return std::nullopt;
    return value.str();
}

// git_branch_upstream without git_remote_lookup (whose URL rewriting leaks, see read_remotes):
// branch.{name}.remote and branch.{name}.merge; remote "." names a local branch, any other
// remote must exist (have a URL or push URL) and is asked for its first fetch refspec whose
// source matches the merge ref, which maps it to the remote-tracking ref. Answers 0 and the
// looked-up reference, or a libgit2 error code.
int lookup_upstream(git_reference** out, git_repository* repo, git_config* config,
                    const std::set<std::string>& remote_names, const git_reference* branch) {
    if (!config)
        return GIT_ENOTFOUND;
    const std::string_view refname = git_reference_name(branch);
    constexpr std::string_view heads = "refs/heads/";
    if (!refname.starts_with(heads))
        return GIT_ENOTFOUND;
    const std::string name(refname.substr(heads.size()));
    const auto remote = config_string(config, "branch." + name + ".remote");
    const auto merge = config_string(config, "branch." + name + ".merge");
    if (!remote || !merge || remote->empty() || merge->empty())
        return GIT_ENOTFOUND;
    if (*remote == ".")
        return git_reference_lookup(out, repo, merge->c_str());

    int valid = 0;
    if (!remote_names.contains(*remote) || git_remote_name_is_valid(&valid, remote->c_str()) != 0 ||
        !valid)
        return GIT_ENOTFOUND;
    std::vector<std::string> fetch_specs;
    const std::string fetch_key = "remote." + *remote + ".fetch";
    const int rc = git_config_get_multivar_foreach(
        config, fetch_key.c_str(), nullptr,
        [](const git_config_entry* entry, void* payload) {
            if (entry && entry->value)
                static_cast<std::vector<std::string>*>(payload)->emplace_back(entry->value);
            return 0;
        },
        &fetch_specs);
    if (rc != 0 && rc != GIT_ENOTFOUND)
        return rc;
    std::vector<RefspecPtr> specs;
    for (const std::string& text : fetch_specs) {
        git_refspec* spec = nullptr;
        if (const int parsed = git_refspec_parse(&spec, text.c_str(), 1); parsed != 0)
            return parsed; // the remote would not load
        specs.emplace_back(spec);
    }
    for (const RefspecPtr& spec : specs) {
        if (!git_refspec_src_matches(spec.get(), merge->c_str()))
            continue;
        GitBuf tracking;
        if (const int mapped = git_refspec_transform(tracking.get(), spec.get(), merge->c_str());
            mapped != 0)
            return mapped;
        return git_reference_lookup(out, repo, tracking.str().c_str());
    }
    return GIT_ENOTFOUND;
}

// Tags are peeled through `odb`'s object headers and `graph` where given, else by reading
// their objects.
LabelMap collect_labels(git_repository* repo, git_odb* odb, const CommitGraph* graph) {
    LabelMap labels;
    {
        git_reference* raw = nullptr;
        if (git_repository_head(&raw, repo) == 0) {
            const ReferencePtr head(raw);
            if (const git_oid* target = git_reference_target(head.get()))
                labels[oid_hex(*target)].push_back({"HEAD", RefKind::Head});
        }
    }
    git_reference_iterator* raw = nullptr;
    if (git_reference_iterator_new(&raw, repo) != 0)
        return labels;
    const ReferenceIteratorPtr iterator(raw);
    step_skipping_failures([&] {
        git_reference* next = nullptr;
        const int rc = git_reference_next(&next, iterator.get());
        const ReferencePtr ref(next);
        if (rc != 0)
            return rc;
        const git_oid* target = git_reference_target(ref.get());
        const char* shorthand = git_reference_shorthand(ref.get());
        if (target && shorthand && *shorthand && is_valid_utf8(shorthand) &&
            std::string_view(shorthand) != "HEAD")
            labels[oid_hex(label_target(odb, graph, ref.get(), *target))].push_back(
                {shorthand, label_kind(ref.get())});
        return 0;
    });
    return labels;
}

} // namespace

LabelMap read_labels(git_repository* repo, const CommitGraph* graph) {
    git_odb* raw_odb = nullptr;
    const OdbPtr odb(git_repository_odb(&raw_odb, repo) == 0 ? raw_odb : nullptr);
    return collect_labels(repo, odb.get(), graph);
}

LabelMap read_labels_by_peeling(git_repository* repo) {
    return collect_labels(repo, nullptr, nullptr);
}

std::vector<BranchEntry> read_branches(git_repository* repo, const std::string& head_label) {
    std::vector<BranchEntry> branches;
    // Upstreams are read from one configuration snapshot; without it no branch has one.
    git_config* raw_config = nullptr;
    ConfigPtr config;
    if (git_repository_config_snapshot(&raw_config, repo) == 0)
        config.reset(raw_config);
    const std::set<std::string> remote_names =
        config ? scan_remote_config(config.get()).names : std::set<std::string>();

    for_each_branch(repo, GIT_BRANCH_ALL, [&](git_reference* ref, git_branch_t type) {
        const char* name = nullptr;
        if (git_branch_name(&name, ref) != 0 || !name || !is_valid_utf8(name))
            return;
        // A symbolic branch whose target is gone (a remote's HEAD after its branch was
        // deleted) is no branch: git lists none, and nothing could be checked out from it.
        if (git_reference_type(ref) == GIT_REFERENCE_SYMBOLIC) {
            git_reference* raw_resolved = nullptr;
            const int resolved = git_reference_resolve(&raw_resolved, ref);
            const ReferencePtr owned(raw_resolved);
            if (resolved != 0)
                return;
        }

        BranchEntry branch;
        branch.name = name;
        branch.is_remote = type == GIT_BRANCH_REMOTE;
        branch.is_head = !branch.is_remote && branch.name == head_label;
        const git_oid* target = git_reference_target(ref);
        if (target)
            branch.short_id = short_id(oid_hex(*target));

        git_reference* raw_upstream = nullptr;
        if (type == GIT_BRANCH_LOCAL &&
            lookup_upstream(&raw_upstream, repo, config.get(), remote_names, ref) == 0) {
            const ReferencePtr upstream(raw_upstream);
            const char* upstream_name = nullptr;
            if (git_branch_name(&upstream_name, upstream.get()) == 0 && upstream_name &&
                is_valid_utf8(upstream_name))
                branch.upstream = upstream_name;
            const git_oid* upstream_target = git_reference_target(upstream.get());
            size_t ahead = 0, behind = 0;
            if (target && upstream_target &&
                git_graph_ahead_behind(&ahead, &behind, repo, target, upstream_target) == 0) {
                branch.ahead = truncated(ahead);
                branch.behind = truncated(behind);
            }
        }
        branches.push_back(std::move(branch));
    });
    return branches;
}

namespace {

// The annotated tag's message, trimmed; absent when it has none or it is not valid UTF-8.
std::optional<std::string> tag_message(const git_tag* tag) {
    const char* message = git_tag_message(tag);
    if (!message || !is_valid_utf8(message))
        return std::nullopt;
    return std::string(trim(message));
}

} // namespace

std::vector<TagEntry> read_tags_by_name(git_repository* repo) {
    std::vector<TagEntry> tags;
    GitStrArray names;
    if (git_tag_list(names.get(), repo) != 0)
        return tags;
    tags.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const char* name = names[i];
        if (!name || !is_valid_utf8(name))
            continue;
        TagEntry tag;
        tag.name = name;
        // One resolution serves both the short id and the message.
        git_object* raw = nullptr;
        const std::string spec = "refs/tags/" + tag.name;
        if (git_revparse_single(&raw, repo, spec.c_str()) == 0) {
            const ObjectPtr object(raw);
            tag.short_id = short_id(oid_hex(*git_object_id(object.get())));
            if (git_object_type(object.get()) == GIT_OBJECT_TAG)
                tag.message = tag_message(reinterpret_cast<const git_tag*>(object.get()));
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

namespace {

// What a tag reference points at: packed-refs records a peeled value for a tag object only, and
// the commit-graph holds only commits; otherwise the object's header tells. Absent when the
// object is missing.
std::optional<git_object_t> tag_target_type(git_odb* odb, const CommitGraph* graph,
                                            const git_reference* ref, const git_oid& target) {
    if (git_reference_target_peel(ref))
        return GIT_OBJECT_TAG;
    if (graph && graph->position_of(target))
        return GIT_OBJECT_COMMIT;
    return object_type(odb, target);
}

} // namespace

std::vector<TagEntry> read_tags(git_repository* repo, const CommitGraph* graph) {
    std::vector<TagEntry> tags;
    git_odb* raw_odb = nullptr;
    if (git_repository_odb(&raw_odb, repo) != 0)
        return read_tags_by_name(repo);
    const OdbPtr odb(raw_odb);
    git_reference_iterator* raw = nullptr;
    if (git_reference_iterator_glob_new(&raw, repo, "refs/tags/*") != 0)
        return tags;
    const ReferenceIteratorPtr iterator(raw);
    constexpr std::string_view prefix = "refs/tags/";
    for (;;) {
        git_reference* next = nullptr;
        const int rc = git_reference_next(&next, iterator.get());
        if (rc == GIT_ITEROVER)
            break;
        if (rc != 0)
            return read_tags_by_name(repo); // let the listing decide what a broken store gives
        const ReferencePtr ref(next);
        const std::string_view refname = git_reference_name(ref.get());
        if (!refname.starts_with(prefix))
            continue;
        // A symbolic tag, or one that cannot be listed as git_tag_list lists it: the plain way.
        const git_oid* target = git_reference_target(ref.get());
        if (!target)
            return read_tags_by_name(repo);
        const std::string_view name = refname.substr(prefix.size());
        if (!is_valid_utf8(name))
            continue;
        TagEntry tag;
        tag.name = std::string(name);
        tag.short_id = short_id(oid_hex(*target));
        auto type = tag_target_type(odb.get(), graph, ref.get(), *target);
        if (type == GIT_OBJECT_TAG) {
            git_tag* raw_tag = nullptr;
            if (git_tag_lookup(&raw_tag, repo, target) == 0) {
                const TagPtr annotated(raw_tag);
                tag.message = tag_message(annotated.get());
            } else {
                type = object_type(odb.get(), *target); // missing, or not a tag after all
            }
        }
        if (!type) {
            tag.short_id.clear(); // the object is missing: the name does not resolve
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

std::string stash_branch(std::string_view message) {
    constexpr std::string_view prefix = "WIP on ";
    if (!message.starts_with(prefix))
        return {};
    const std::string_view rest = message.substr(prefix.size());
    return std::string(rest.substr(0, rest.find(':')));
}

std::vector<StashEntry> read_stashes(git_repository* repo) {
    std::vector<StashEntry> stashes;
    const char* git_dir = git_repository_path(repo);
    if (!git_dir)
        return stashes;
    git_repository* raw = nullptr;
    if (git_repository_open(&raw, git_dir) != 0)
        return stashes;
    const RepositoryPtr second(raw);
    const auto each = [](size_t index, const char* message, const git_oid*, void* payload) {
        auto& list = *static_cast<std::vector<StashEntry>*>(payload);
        StashEntry entry;
        entry.message = message ? to_utf8_lossy(message) : std::string();
        entry.branch = stash_branch(entry.message);
        entry.index = index;
        list.push_back(std::move(entry));
        return 0;
    };
    if (git_stash_foreach(second.get(), each, &stashes) != 0)
        stashes.clear();
    return stashes;
}

// Step 12 without libgit2's regular expressions. git_remote_list and git_remote_lookup (its
// url.<base>.insteadOf rewriting) match every configuration entry against a pattern, and
// libgit2 1.5.1 built with the system PCRE2 leaks the match data of every entry that does not
// match (about 20 KB each): a few hundred KB to several MB per load, on every reload. The same
// result is read from one pass over the configuration: the names git_remote_list gives (from
// "remote.{name}.url" and "remote.{name}.pushurl", sorted, without duplicates, valid names only,
// as git_remote_lookup requires) and the URL git_remote_url gives ("remote.{name}.url" with the
// longest matching url.{base}.insteadOf prefix replaced by its base).
std::vector<RemoteEntry> read_remotes(git_repository* repo) {
    std::vector<RemoteEntry> remotes;
    git_config* raw_config = nullptr;
    if (git_repository_config_snapshot(&raw_config, repo) != 0)
        return remotes;
    const ConfigPtr config(raw_config);
    const RemoteConfig found = scan_remote_config(config.get());
    for (const std::string& name : found.names) {
        int valid = 0;
        if (git_remote_name_is_valid(&valid, name.c_str()) != 0 || !valid)
            continue;
        GitBuf url;
        const std::string key = "remote." + name + ".url";
        std::string text;
        if (git_config_get_string_buf(url.get(), config.get(), key.c_str()) == 0)
            text = rewrite_url(url.str(), found.instead_of);
        remotes.push_back({to_utf8_lossy(name), to_utf8_lossy(text)});
    }
    return remotes;
}

std::string rewrite_url(const std::string& url, const std::vector<InsteadOf>& rules) {
    const InsteadOf* best = nullptr;
    for (const InsteadOf& rule : rules)
        if (!rule.prefix.empty() && url.starts_with(rule.prefix) &&
            (!best || rule.prefix.size() > best->prefix.size()))
            best = &rule;
    return best ? best->base + url.substr(best->prefix.size()) : url;
}

} // namespace git_client::snapshot_steps
