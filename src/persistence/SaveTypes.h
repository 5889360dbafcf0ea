#pragma once

#include <cstdint>

#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// Which save file a piece of state belongs to.
enum class SaveContext : int32_t {
    AppData = 0,          ///< device-wide: settings, consent answers, last used slot, cloud flag
    Profile = 1,          ///< one per slot: company, fleet, routes, progression
    ProfileSession = 3,   ///< one per slot; nothing registers for it, so it is never written
    ProfileMetaData = 4,  ///< one per slot: the summary shown on the profile cards
};
BOOST_DESCRIBE_ENUM(SaveContext, AppData, Profile, ProfileSession, ProfileMetaData)

/// The result of every storage and save operation.
enum class SaveOperationResult : int32_t {
    Sucess = 1,
    None = 0,
    ErrorException = -1,
    ErrorUnknown = -2,
    ErrorContainerInvalidationFailed = -3,
    ErrorBackupRestoreFailed = -4,
    ErrorLoadTryingNextBackup = -5,
    ErrorLoadAllBackupsFaied = -6,
    ErrorOutOfSpace = -16,
    ErrorNoRights = -17,
    ErrorNoFile = -18,
};
BOOST_DESCRIBE_ENUM(SaveOperationResult, Sucess, None, ErrorException, ErrorUnknown, ErrorContainerInvalidationFailed,
                    ErrorBackupRestoreFailed, ErrorLoadTryingNextBackup, ErrorLoadAllBackupsFaied, ErrorOutOfSpace, ErrorNoRights,
                    ErrorNoFile)

}  // namespace Taviq::Kelvor
