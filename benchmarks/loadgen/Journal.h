#pragma once

// The files one load run leaves in its folder, shared by the driver (no Qt), the workstations
// and the checker.
//
//   w<K>-<G>.log   one per workstation process (K its number, G how often it was started):
//                  B  seq action tag detail          written before a write is sent
//                  C  seq action ms status result text end   written when an action ended
//                  (end: ms since the epoch)
//                  status is ok, lost (the connection or server went away: the product's
//                  own message), unknown (it went while the commit was under way) or error;
//                  a B without its C belongs to a killed process.
//   slots.bin      one Slot per workstation, shared by mmap: the driver's killer looks there
//                  for a workstation in the middle of a save.
//   users.tsv      K, user name, PJF id of the generated users.
//   baseline.tsv   what the server held before the run (highest ids, numbers per series).
//   kills.log      one line per workstation killed: seconds into the run, K, the action.
#include <atomic>
#include <cstdint>
#include <string>

namespace loadgen {

struct Slot {
    std::atomic<int32_t> pid;
    std::atomic<int32_t> inWrite;    // the action code of a save under way, 0 otherwise
    std::atomic<int64_t> writeSince; // ms since the epoch when that save began
};

// Action names in the order the reports list them; the first write action is kFirstWrite.
inline constexpr const char* kActions[] = {
    "signin",     "refresh", "mailpoll",   "pjf_browse",   "pjf_search",    "saved_query",
    "audit_read", "pjf_new", "pjf_modify", "voucher_save", "voucher_print", "movement_save",
};
inline constexpr int kActionCount = int(sizeof(kActions) / sizeof(kActions[0]));
inline constexpr int kFirstWrite = 7;

inline int actionCode(const std::string& name)
{
    for (int i = 0; i < kActionCount; ++i)
        if (name == kActions[i])
            return i;
    return -1;
}

inline std::string logName(int workstation, int generation)
{
    return "w" + std::to_string(workstation) + "-" + std::to_string(generation) + ".log";
}

} // namespace loadgen
