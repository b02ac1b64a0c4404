// Shared by the bounded fuzz test and the libFuzzer target: sound requests
// to start from, a mutator, and one raw exchange with the server.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace FieldutilTest {

// Well-formed requests of every kind the server meets (plain, body, chunked,
// multipart, pipelined).
std::vector<std::string> SeedRequests();

// A random change of the bytes: flips, inserts, cuts, repeats, splices.
std::string Mutate(const std::string &strInput, std::mt19937 &random);

// Connects to 127.0.0.1 (from pSource when given), writes the bytes, ends its
// side and reads until the server closes or the time runs out. Answers false
// when it could not connect.
bool SendRaw(uint16_t wPort, const std::string &strBytes, int nTimeoutMs, const char *pSource = nullptr);

} // namespace FieldutilTest
