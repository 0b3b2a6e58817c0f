#pragma once

namespace tolvane::test {

// A port of 127.0.0.1 bound but not listening: every connection to it is refused, and no
// other socket can take the port while it is held.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int handle_;
  int port_ = 0;
};

}  // namespace tolvane::test
