#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swf {

// Where SharedObject.getLocal keeps a movie's local shared objects: one file per object, named
// after it with ".sol" added, under a folder the embedder gives (its place for the user's data).
// As in Flash Player, an object lives below the path of the movie that made it
// ("/home/ana/course/lesson.swf/progress.sol"), or below a shorter part of that path the movie
// names (localPath "/" shares it with every movie). Nothing is ever read or written outside
// the folder.
//
// Names follow Flash Player's rules: no spaces and none of ~ % & \ ; : " ' , < > ? #, and '/'
// separates folders. This store also refuses what would leave the folder or make a bad file
// name: control characters, empty parts, "." and "..", names longer than kMaxNameBytes.
//
// All objects together may take kDefaultLimit bytes, Flash Player's default allowance of local
// storage for a site (all local movies are one site). A write that would pass it is refused,
// as when the learner declines to give a movie more room.
class SharedObjectStore {
public:
    static constexpr std::size_t kDefaultLimit = 100 * 1024;
    static constexpr std::size_t kMaxNameBytes = 200;

    // An empty folder keeps nothing: every read finds nothing and every write fails.
    SharedObjectStore(std::filesystem::path folder, std::string movie_path, std::size_t limit = kDefaultLimit);

    // The object's place, relative to the folder ("home/ana/lesson.swf/progress.sol"); nullopt
    // when the name or the local path is refused (getLocal then answers null). `local_path`
    // must be the movie's own path or a part of it from the start; nullopt means the whole.
    std::optional<std::string> place(std::string_view name, std::optional<std::string_view> local_path) const;

    // The stored bytes of the object at `place`; nullopt when there are none (or too many to be
    // an object this store wrote).
    std::optional<std::vector<std::uint8_t>> read(const std::string& place) const;

    enum class WriteResult { Written, OverLimit, Failed };
    // Replaces the object's file at once and whole (a new file renamed over the old one), if
    // it fits the limit and the limit is at least `at_least` bytes.
    WriteResult write(const std::string& place, std::span<const std::uint8_t> bytes, double at_least = 0);
    bool remove(const std::string& place);

    // The allowance a write of `size` bytes to `place` needs (at least `at_least`), and a
    // larger allowance, as when the learner grants a movie more room.
    std::size_t room_needed(const std::string& place, std::size_t size, double at_least) const;
    void raise_limit(std::size_t limit) { m_limit = std::max(m_limit, limit); }

    // The bytes all stored objects take.
    std::size_t used() const;
    std::size_t limit() const { return m_limit; }
    bool keeps_files() const { return !m_folder.empty(); }

private:
    std::optional<std::filesystem::path> file_of(const std::string& place) const;

    std::filesystem::path m_folder;
    std::vector<std::string> m_movie_parts; // the movie's path, part by part
    std::size_t m_limit;
};

} // namespace swf
