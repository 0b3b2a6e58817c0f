#pragma once

#include "platform/message_wait.h"

namespace tolvane {

// The wait of a program without windows: there are no messages to dispatch, so the job
// simply runs on the calling thread.
class TBlockingWait : public TMessageWait {
 public:
  void RunDispatching(const std::function<void()>& job) override { job(); }
};

}  // namespace tolvane
