#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace grelvin {

// Tests of what an ordinary user may not do (write into a read-only folder, give a file away)
// run as one when the tests run as root, as CI does: root may write anywhere.
inline constexpr uid_t kOrdinaryUserId = 65534;   // nobody
inline constexpr gid_t kOrdinaryGroupId = 65534;  // nogroup

inline bool runningAsRoot() {
  return ::geteuid() == 0;
}

// The command, run as the ordinary user when the tests run as root.
inline std::vector<std::string> asOrdinaryUser(std::vector<std::string> command) {
  if (runningAsRoot()) {
    command.insert(command.begin(),
                   {"setpriv", "--reuid=" + std::to_string(kOrdinaryUserId),
                    "--regid=" + std::to_string(kOrdinaryGroupId), "--clear-groups", "--"});
  }
  return command;
}

// Gives the file or folder to the ordinary user when the tests run as root, so that a command
// run as that user may write there. False when it cannot.
inline bool giveToOrdinaryUser(const std::filesystem::path& path) {
  return !runningAsRoot() || ::lchown(path.c_str(), kOrdinaryUserId, kOrdinaryGroupId) == 0;
}

// In a forked child: become the ordinary user when running as root. False when it cannot.
inline bool becomeOrdinaryUser() {
  if (!runningAsRoot()) {
    return true;
  }
  const gid_t groups[] = {kOrdinaryGroupId};
  return ::setgroups(1, groups) == 0 &&
         ::setresgid(kOrdinaryGroupId, kOrdinaryGroupId, kOrdinaryGroupId) == 0 &&
         ::setresuid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0;
}

}  // namespace grelvin
