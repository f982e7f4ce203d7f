// SPDX-License-Identifier: Zlib
// Reading the asset folder: the one place that knows how the game's own files are found
// and read. Everything that opens an asset (the start-up check, the "@2x"/"@3x" choice,
// pictures, sounds and fonts) goes through here, so a platform whose files are not plain
// files (an Android package, a browser's file system) changes this file alone.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_RWops;

namespace engine::files {

// The folders the asset folder may be, in the order they are tried: beside the program
// ("assets"), one up ("../assets"), and where an install puts it
// ("../share/pellwig/assets"). Empty when the program's own folder is not known.
std::vector<std::string> assetDirCandidates();

// The first of the candidates that holds the asset list (manifest.tsv), readable or not;
// empty when none does, with every place looked in added to *looked (when given).
std::string findAssetDir(std::vector<std::string>* looked = nullptr);

// Opens /dev/null on each of the standard descriptors 0 to 2 that is closed. A launcher
// or service may start the game with them closed; the next file or connection opened
// would then take one, and what the libraries write to the standard error would go into
// it. Called first thing in main(), before any library opens a file.
void openStandardStreams();

// What opening a file found.
enum class Found {
  File,        // a file that can be read
  Missing,     // nothing of that name
  Unreadable,  // there, but a folder or not readable
  NotAFile,    // a FIFO, a device or a socket: something a read could wait on for ever
  WrongSize,   // a file of another size than the asset list gives
};

// Whether the file at path is there and can be read, opened without blocking; its size in
// *bytes (when given) for a file, also one of the wrong size.
Found probe(const std::string& path, std::uint64_t* bytes = nullptr);

// True when the file at path can be read.
inline bool exists(const std::string& path) {
  return probe(path) == Found::File;
}

// From now on a file of the folder `dir` that `bytes` names is opened only when it is that
// long, and read no further: the asset list's size of each file it names. Replaces what
// was given for the folder before. Safe from any thread.
void expectSizes(const std::string& dir, std::unordered_map<std::string, std::uint64_t> bytes);

// The file's bytes, whole, into *bytes; false (with *bytes cleared) when it cannot be read.
// Reads no more than the file held when it was opened.
bool readAll(const std::string& path, std::string* bytes);

// The names of the files in the folder (not its folders), in no order; empty when it
// cannot be listed.
std::vector<std::string> list(const std::string& dir);

// An SDL stream over the file for the decoders (SDL_image, SDL_mixer, SDL_ttf, SDL's WAV
// reader); null when probe() does not find a file to read. It ends where the file ended
// when it was opened. The caller closes it, or hands it to a decoder that does.
SDL_RWops* open(const std::string& path);

}  // namespace engine::files
