// swf_differential_generate DIR SEED...: writes DIR/SEED.swf and DIR/SEED.cases (the source of
// each numbered case) for every seed, for run.py to play in two players.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/swf/differential/grammar.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: swf_differential_generate DIR SEED...\n";
        return 2;
    }
    std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        unsigned long long seed = std::strtoull(argv[i], &end, 10);
        if (!end || *end) {
            std::cerr << "not a seed: " << argv[i] << "\n";
            return 2;
        }
        differential::GeneratedMovie generated = differential::generate_movie(seed);
        std::vector<std::uint8_t> bytes = generated.movie.bytes();
        std::string stem = dir + "/" + argv[i];
        std::ofstream(stem + ".swf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream cases(stem + ".cases");
        cases << "version " << generated.version << "\n";
        for (std::size_t n = 0; n < generated.cases.size(); ++n)
            cases << "#" << n << " " << generated.cases[n] << "\n";
    }
    return 0;
}
