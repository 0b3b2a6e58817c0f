#pragma once

#include <string>

namespace tolvane::test {

// Certificates of a test's own, made with OpenSSL when the test runs: a certificate
// authority and server certificates it signs (or that sign themselves), as PEM files in dir.
class TestPki {
 public:
  // Makes the authority: dir/ca.pem (the certificate) and its key, kept in memory.
  explicit TestPki(std::string dir);
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  const std::string& CaFile() const { return caFile_; }

  struct Leaf {
    std::string subject;      // a DNS name, or an IP address (then an IP subjectAltName)
    long validFromDays = -1;  // relative to now
    long validToDays = 30;
    bool selfSigned = false;
    bool altName = true;               // false: the subject is only the certificate's CN
    const char* usage = "serverAuth";  // its extended key usage
    bool signedByItsOwnKey = false;    // named as the authority's, but not signed by it
  };
  struct Files {
    std::string certificate;  // the leaf, then the authority unless self-signed
    std::string key;
  };
  // Writes dir/NAME.pem and dir/NAME.key.
  Files Make(const std::string& name, const Leaf& leaf) const;

 private:
  struct Authority;
  std::string dir_;
  std::string caFile_;
  Authority* authority_;
};

}  // namespace tolvane::test
