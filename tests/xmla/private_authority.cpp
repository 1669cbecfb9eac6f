/*
 * Runs the openssl command-line tool in a folder to make a self-signed authority and one server
 * key, then signs server certificates with that key on request. The constructor must finish before
 * Sign is called, because Sign reads the authority's key and certificate and the shared server key
 * from the folder. Each step goes through Run, which turns a failed command into an exception
 * carrying openssl's output.
 */
#include "private_authority.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>

PrivateAuthority::PrivateAuthority(std::string folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  // A self-signed authority certificate with an unencrypted P-256 key kept next to it as ca.key;
  // Sign later reads that key to sign with it.
  Run("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 30 "
      "-subj '/CN=Hexvane Test Authority' -keyout '" + folder_ + "/ca.key' -out '" +
      CertificateFile() + "'");
  Run("genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out '" + ServerKeyFile() + "'");
}

std::string PrivateAuthority::Sign(const std::string& name, const std::string& alternative_names,
                                   int days) const {
  const std::string stem = folder_ + "/" + name;
  std::ofstream(stem + ".ext") << "subjectAltName=" << alternative_names << "\n";
  Run("req -new -key '" + ServerKeyFile() + "' -subj '/CN=" + name + "' -out '" + stem + ".csr'");
  // The serial is the hash of the name modulo 1000000 plus one, so it falls between 1 and 1000000
  // and the same name gets the same serial within one run. The .ext file written above is what
  // puts the subject alternative names into the certificate.
  Run("x509 -req -in '" + stem + ".csr' -CA '" + CertificateFile() + "' -CAkey '" + folder_ +
      "/ca.key' -set_serial " + std::to_string(std::hash<std::string>{}(name) % 1000000 + 1) +
      " -days " + std::to_string(days) + " -extfile '" + stem + ".ext' -out '" + stem + ".pem'");
  return stem + ".pem";
}

void PrivateAuthority::Run(const std::string& arguments) const {
  const std::string log = folder_ + "/openssl.log";
  // The log is overwritten by every command, so on a non-zero exit it holds only the failing
  // step's output.
  if (std::system(("openssl " + arguments + " >'" + log + "' 2>&1").c_str()) == 0)
    return;
  std::ifstream in(log);
  std::stringstream said;
  said << in.rdbuf();
  throw std::runtime_error("openssl " + arguments + " failed: " + said.str());
}
