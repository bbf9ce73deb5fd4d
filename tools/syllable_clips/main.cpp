// lumavo-syllable-clips: writes the sound finder's clip movies.
//
//   lumavo-syllable-clips INVENTORY.tsv CLIPS_DIR OUT_DIR
//
// For every clip named in the inventory (first column; "#" lines are comments) it reads
// CLIPS_DIR/<name>.mp3 and writes OUT_DIR/<name>.rmvb, a movie that sounds the recording
// (clip_movie.h). Files whose bytes would not change are left alone and movies of clips no
// longer listed are removed, so the folder holds exactly the inventory.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "tools/syllable_clips/clip_movie.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> read_file(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_if_changed(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    bool exists = false;
    if (read_file(path, exists) == bytes && exists)
        return true;
    fs::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: lumavo-syllable-clips INVENTORY.tsv CLIPS_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path clips = argv[2], out = argv[3];
    std::ifstream inventory(argv[1]);
    if (!inventory) {
        std::cerr << "lumavo-syllable-clips: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::error_code error;
    fs::create_directories(out, error);

    std::set<std::string> names;
    int failures = 0;
    for (std::string line; std::getline(inventory, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string name = line.substr(0, line.find('\t'));
        bool read = false;
        std::vector<std::uint8_t> mp3 = read_file(clips / (name + ".mp3"), read);
        std::optional<std::vector<std::uint8_t>> movie = read ? syllable_clips::clip_movie(mp3) : std::nullopt;
        if (!movie || !write_if_changed(out / (name + ".rmvb"), *movie)) {
            std::cerr << "lumavo-syllable-clips: no clip for " << name << "\n";
            ++failures;
            continue;
        }
        names.insert(name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(out, error))
        if (entry.path().extension() == ".rmvb" && !names.count(entry.path().stem().string()))
            fs::remove(entry.path(), error);
    return failures ? 1 : 0;
}
