#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// A key and a self-signed certificate made at test time, valid for one subject alternative name
// ("IP:127.0.0.1", "DNS:other.example").
class TestCertificate {
 public:
  explicit TestCertificate(const std::string& altName) : key_(EVP_EC_gen("P-256"), EVP_PKEY_free) {
    if (!key_) throw std::runtime_error("cannot make a test key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), std::rand() & 0x7fffffff);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key_.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velmora test server"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] :
         std::vector<std::pair<int, std::string>>{{NID_basic_constraints, "critical,CA:TRUE"},
                                                  {NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                                  {NID_ext_key_usage, "serverAuth"},
                                                  {NID_subject_alt_name, altName}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
      if (!extension) throw std::runtime_error("cannot make a certificate extension");
      X509_add_ext(cert.get(), extension, -1);
      X509_EXTENSION_free(extension);
    }
    if (X509_sign(cert.get(), key_.get(), EVP_sha256()) == 0)
      throw std::runtime_error("cannot sign a test certificate");
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(out.get(), cert.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(out.get(), &data);
    pem_.assign(data, static_cast<std::size_t>(length));
    cert_ = X509_dup(cert.get());
  }
  ~TestCertificate() { X509_free(cert_); }
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& pem() const { return pem_; }
  X509* certificate() const { return cert_; }
  EVP_PKEY* key() const { return key_.get(); }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  X509* cert_ = nullptr;
  std::string pem_;
};

// An HTTPS server on 127.0.0.1 at a port of its own, serving one connection at a time on a thread
// of its own until it is dropped. It keeps every request it read and answers each with the status
// and body set, or with the redirect set for its target, or, while silent, answers nothing and holds
// the connection until it is dropped.
class HttpsServer {
 public:
  struct Request {
    std::string method, target, head, body;
  };

  explicit HttpsServer(const TestCertificate& certificate) : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
    // A client that refuses the certificate closes at once; the server's next write must fail, not
    // end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    if (!context_ || SSL_CTX_use_certificate(context_.get(), certificate.certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(context_.get(), certificate.key()) != 1)
      throw std::runtime_error("cannot set up the test server's TLS");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpsServer() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // "https://127.0.0.1:PORT" followed by the path.
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Requests for the target are answered with the status and a "Location" header of the address.
  void redirect(const std::string& target, int status, std::string location) {
    std::lock_guard lock(mutex_);
    redirects_[target] = {status, std::move(location)};
  }
  void setSilent(bool silent) { silent_ = silent; }
  // A copy taken under the lock, as the server thread may be adding to it: keep it in a variable
  // before holding a reference into it (one into the temporary dangles by the next statement).
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (true) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      timeval limit{5, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      handle(connection);
      ::close(connection);
    }
  }

  void handle(int connection) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context_.get()), SSL_free);
    SSL_set_fd(ssl.get(), connection);
    if (SSL_accept(ssl.get()) != 1) return;  // a client that refused our certificate
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos && data.size() < (1 << 20)) {
      const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    if (headEnd == std::string::npos) return;
    Request request;
    request.head = data.substr(0, headEnd);
    request.method = request.head.substr(0, request.head.find(' '));
    const auto targetStart = request.method.size() + 1;
    request.target = request.head.substr(targetStart, request.head.find(' ', targetStart) - targetStart);
    std::size_t contentLength = 0;
    for (const std::string field : {"\r\nContent-Length: ", "\r\ncontent-length: "})
      if (auto at = request.head.find(field); at != std::string::npos)
        contentLength = std::strtoul(request.head.c_str() + at + field.size(), nullptr, 10);
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < contentLength && request.body.size() < (1 << 20)) {
      const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      request.body.append(buffer, static_cast<std::size_t>(n));
    }
    int status;
    std::string body, extraHeaders;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      status = status_;
      body = body_;
      if (auto it = redirects_.find(request.target); it != redirects_.end()) {
        status = it->second.first;
        body.clear();
        extraHeaders = "Location: " + it->second.second + "\r\n";
      }
    }
    if (silent_) {
      pollfd stop{stop_[0], POLLIN, 0};
      ::poll(&stop, 1, -1);
      return;
    }
    const std::string reply = "HTTP/1.1 " + std::to_string(status) +
                              " Answer\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                              "Connection: close\r\n\r\n" + body;
    SSL_write(ssl.get(), reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl.get());
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  int status_ = 200;
  std::string body_;
  std::map<std::string, std::pair<int, std::string>> redirects_;
  std::atomic<bool> silent_{false};
};

}  // namespace testing_support
