// The command functions of the reference host's table, by family. Each reads
// all the words after its name from the line and answers what the line does.
#pragma once

#include "Commands.h"
#include "Words.h"

#include "../PinBytes.h"

#include <string>

namespace refhost {

namespace commands {

// Modules with a GUI side and their pins, pictures and pointer.
Action module(Words& words);
Action legacy(Words& words);
Action release(Words& words);
Action set(Words& words);
Action store(Words& words);
Action changed(Words& words);
Action expect(Words& words);
Action paint(Words& words);
Action pointer(Words& words);
Action pick(Words& words);

// Audio parts and their blocks.
Action audio(Words& words);
Action buffer(Words& words);
Action event(Words& words);
Action run(Words& words);
Action samples(Words& words);
Action expectSample(Words& words);

// What the host and its machine provide: time, resources, folders and files.
Action wait(Words& words);
Action resource(Words& words);
Action tempFolder(Words& words);
Action makeFolder(Words& words);
Action makeFile(Words& words);

// Refuses a module that the factory did not make, with its answer.
[[noreturn]] void cannotMake(const std::string& id, int32_t answer);

// The whole of a regular file; throws std::runtime_error naming the path and
// why for anything else (none there, a folder, a device).
testhost::Bytes readRegularFile(const std::string& path);

} // namespace commands
} // namespace refhost
