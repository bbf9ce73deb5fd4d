#include "swf/core/shared_object_store.h"

#include <cmath>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <system_error>

#include "swf/core/characters.h"

namespace swf {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSuffix = ".sol";
constexpr std::size_t kMaxFiles = 100'000; // entries looked at when adding up the folder

// Parts of a '/' or '\' separated path; empty parts are skipped.
std::vector<std::string> split_path(std::string_view path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

bool dots(std::string_view part)
{
    return part == "." || part == "..";
}

bool control(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The characters Flash Player refuses in a shared object's name, and what this store refuses
// besides.
bool allowed_name(std::string_view name)
{
    if (name.empty())
        return true; // as the reference player takes it: the file is ".sol"
    if (name.size() > SharedObjectStore::kMaxNameBytes || name.front() == '/' || name.back() == '/')
        return false;
    for (char c : name)
        if (control(c) || std::string_view(" ~%&\\;:\"',<>?#").find(c) != std::string_view::npos)
            return false;
    std::vector<std::string> parts = split_path(name);
    if (std::count(name.begin(), name.end(), '/') + 1 != static_cast<std::ptrdiff_t>(parts.size()))
        return false; // "a//b"
    return std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return dots(p); });
}

bool inside(const fs::path& folder, const fs::path& path)
{
    auto [folder_end, path_it] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folder_end == folder.end();
}

std::string unique_suffix()
{
    static std::atomic<unsigned> counter{0};
    return ".tmp" + std::to_string(counter++);
}

} // namespace

SharedObjectStore::SharedObjectStore(fs::path folder, std::string movie_path, std::size_t limit)
    : m_folder(std::move(folder)), m_limit(limit)
{
    for (std::string& part : split_path(movie_path)) {
        if (dots(part))
            continue;
        std::replace_if(part.begin(), part.end(), [](char c) { return control(c) || c == ':'; }, '_');
        m_movie_parts.push_back(std::move(part));
    }
}

std::optional<std::string> SharedObjectStore::place(std::string_view name, std::optional<std::string_view> local_path) const
{
    if (!allowed_name(name))
        return std::nullopt;
    std::size_t keep = m_movie_parts.size();
    if (local_path) {
        std::vector<std::string> wanted = split_path(*local_path);
        if (wanted.size() > m_movie_parts.size())
            return std::nullopt;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (lower_ascii(wanted[i]) != lower_ascii(m_movie_parts[i]))
                return std::nullopt;
        keep = wanted.size();
    }
    std::string place;
    for (std::size_t i = 0; i < keep; ++i)
        place += m_movie_parts[i] + '/';
    return place + std::string(name) + std::string(kSuffix);
}

std::optional<fs::path> SharedObjectStore::file_of(const std::string& place) const
{
    if (m_folder.empty() || place.empty() || place.front() == '/')
        return std::nullopt;
    for (const std::string& part : split_path(place))
        if (dots(part))
            return std::nullopt;
    return m_folder / place;
}

std::optional<std::vector<std::uint8_t>> SharedObjectStore::read(const std::string& place) const
{
    std::optional<fs::path> file = file_of(place);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec))
        return std::nullopt;
    auto size = fs::file_size(*file, ec);
    if (ec || size > std::max<std::size_t>(m_limit, 1u << 20))
        return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!in || static_cast<std::size_t>(in.gcount()) != size)
        return std::nullopt;
    return bytes;
}

std::size_t SharedObjectStore::used() const
{
    std::error_code ec;
    std::size_t total = 0, seen = 0;
    for (fs::recursive_directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && seen < kMaxFiles; it.increment(ec), ++seen) {
        const fs::path& p = it->path();
        std::error_code size_ec;
        if (p.extension() == kSuffix && it->is_regular_file(size_ec)) {
            auto size = it->file_size(size_ec);
            if (!size_ec)
                total += size;
        }
    }
    return total;
}

std::size_t SharedObjectStore::room_needed(const std::string& place, std::size_t size, double at_least) const
{
    std::optional<fs::path> file = file_of(place);
    std::error_code ec;
    std::size_t old = file && fs::is_regular_file(*file, ec) ? fs::file_size(*file, ec) : 0;
    if (ec)
        old = 0;
    std::size_t others = used();
    others -= std::min(others, old);
    double wanted = std::max(double(others + size), std::isnan(at_least) ? 0.0 : at_least);
    return wanted >= double(SIZE_MAX) ? SIZE_MAX : std::size_t(wanted);
}

SharedObjectStore::WriteResult SharedObjectStore::write(const std::string& place, std::span<const std::uint8_t> bytes,
                                                        double at_least)
{
    std::optional<fs::path> file = file_of(place);
    if (!file)
        return WriteResult::Failed;
    if (at_least > double(m_limit))
        return WriteResult::OverLimit;
    std::error_code ec;
    std::size_t old = fs::is_regular_file(*file, ec) ? fs::file_size(*file, ec) : 0;
    if (ec)
        old = 0;
    std::size_t others = used();
    others -= std::min(others, old);
    if (others + bytes.size() > m_limit)
        return WriteResult::OverLimit;

    fs::path folder = file->parent_path();
    fs::create_directories(folder, ec);
    // A link inside the folder must not lead the file out of it.
    fs::path real_root = fs::weakly_canonical(m_folder, ec);
    fs::path real_folder = fs::weakly_canonical(folder, ec);
    if (ec || !inside(real_root, real_folder) || !fs::is_directory(real_folder, ec))
        return WriteResult::Failed;

    fs::path temp = real_folder / (file->filename().string() + unique_suffix());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return WriteResult::Failed;
        }
    }
    fs::rename(temp, real_folder / file->filename(), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

bool SharedObjectStore::remove(const std::string& place)
{
    std::optional<fs::path> file = file_of(place);
    std::error_code ec;
    return file && fs::remove(*file, ec);
}

} // namespace swf
