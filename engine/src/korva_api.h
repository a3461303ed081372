// The exported entry point of the KORVA library.
//
// IKORVA(9, 11) runs one analysis driven by names.dat in the current working
// directory and returns:
//   0  the run went through;
//   1  the run stopped at an input check (required soil depth, segment count),
//      or b was not 11 (nothing done);
//   2  a was not 9 (nothing done);
//   3  the run stopped on an unreadable or malformed file or a table overflow;
//      the report (when it could be opened) and the console say why.
// Not reentrant: one call at a time per process and per working directory.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#  if defined(KORVA_BUILDING)
#    define KORVA_EXPORT __declspec(dllexport)
#  else
#    define KORVA_EXPORT __declspec(dllimport)
#  endif
#  if defined(_M_IX86) || defined(__i386__)
#    define KORVA_CALL __stdcall
#  else
#    define KORVA_CALL
#  endif
#else
#  define KORVA_EXPORT __attribute__((visibility("default")))
#  define KORVA_CALL
#endif

extern "C" KORVA_EXPORT std::int32_t KORVA_CALL IKORVA(std::int32_t a, std::int32_t b);

// The signature as a function pointer type, for hosts that load the library
// at run time.
using IkorvaFunction = std::int32_t(KORVA_CALL*)(std::int32_t, std::int32_t);

// Status codes of IKORVA.
namespace korva {
constexpr std::int32_t kStatusCompleted = 0;
constexpr std::int32_t kStatusStopped = 1;
constexpr std::int32_t kStatusBadArgument = 2;
constexpr std::int32_t kStatusFailed = 3;
}  // namespace korva
