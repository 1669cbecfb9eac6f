#pragma once

#include <string>

// A certificate authority of a company's own, made with the openssl command-line tool in a
// folder, and the server certificates it signs. Every certificate shares one server key.
class PrivateAuthority {
 public:
  // Raises std::runtime_error with openssl's output when a step fails.
  explicit PrivateAuthority(std::string folder);

  // The authority's certificate, the file a client is given to trust.
  std::string CertificateFile() const { return folder_ + "/ca.pem"; }
  std::string ServerKeyFile() const { return folder_ + "/server.key"; }
  // A server certificate named NAME.pem, for the subject alternative names given
  // ("IP:127.0.0.1", "DNS:olap.example"), valid from now for `days` days; a negative number
  // makes one that expired before it was issued.
  std::string Sign(const std::string& name, const std::string& alternative_names, int days) const;

 private:
  void Run(const std::string& arguments) const;

  std::string folder_;
};
