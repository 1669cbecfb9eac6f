#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// A tiny HTTP peer on 127.0.0.1 for the answers no sound server gives: it reads each request
// whole, then writes the scripted bytes as they stand and closes the connection, or, when
// told to stay silent, writes nothing and keeps the connection open until it is stopped. A
// slow peer answers only kSlowAnswer after the request; a trickling one sends its answer
// kPieceBytes at a time, each piece on its own after a pause of kPiecePause.
class ScriptedPeer {
 public:
  enum class Mode { AnswerAndClose, AnswerSlowly, AnswerInPieces, StaySilent };
  static constexpr std::chrono::seconds kSlowAnswer{3};
  static constexpr size_t kPieceBytes = 3;
  static constexpr std::chrono::milliseconds kPiecePause{1};

  ScriptedPeer(Mode mode, std::string answer);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/xmla"; }
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve();

  Mode mode_;
  std::string answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// A port on 127.0.0.1 that takes no connection: its listener's queue is full and never served,
// so the system drops every further attempt and a client waits until it gives up.
class FullBacklogPort {
 public:
  FullBacklogPort();
  ~FullBacklogPort();
  FullBacklogPort(const FullBacklogPort&) = delete;
  FullBacklogPort& operator=(const FullBacklogPort&) = delete;

  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int queued_ = -1;
  uint16_t port_ = 0;
};
