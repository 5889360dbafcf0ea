#include "persistence/NullStorage.h"

namespace Taviq::Kelvor {

// Containers belong to the caller once handed out, so each open makes its own empty one.
Engine::Task<OpenResult<IStorageContainerRead>> NullStorageSystem::OpenRead(std::string, int) {
    return Engine::Task<OpenResult<IStorageContainerRead>>::FromResult({SaveOperationResult::Sucess, std::make_shared<NullContainer>()});
}

Engine::Task<OpenResult<IStorageContainerWrite>> NullStorageSystem::OpenWrite(std::string) {
    return Engine::Task<OpenResult<IStorageContainerWrite>>::FromResult({SaveOperationResult::Sucess, std::make_shared<NullContainer>()});
}

}  // namespace Taviq::Kelvor
