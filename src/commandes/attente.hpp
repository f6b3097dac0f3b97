/// @file  attente.hpp
/// @brief The progress line of a library call that reports nothing: what runs and the
///        time spent, redrawn by a thread of its own while the call blocks this one.
#ifndef PREMIERS_COMMANDES_ATTENTE_HPP
#define PREMIERS_COMMANDES_ATTENTE_HPP

#include "terminal/avancement.hpp"
#include "terminal/equipe.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace premiers::commandes {

class Attente {
 public:
  explicit Attente(std::string quoi) : ligne_(std::move(quoi), 0, nullptr) {
    if (!avancementVisible()) return;
    // No thread: no line, the call all the same.
    lancerFil(veilleur_, [this] {
      std::unique_lock<std::mutex> verrou(m_);
      while (!fini_) {
        ligne_.montrer();
        c_.wait_for(verrou, std::chrono::milliseconds(200));
      }
    });
  }
  ~Attente() {
    if (!veilleur_.joinable()) return;
    {
      std::lock_guard<std::mutex> verrou(m_);
      fini_ = true;
    }
    c_.notify_one();
    veilleur_.join();
  }
  Attente(const Attente&) = delete;
  Attente& operator=(const Attente&) = delete;

 private:
  Avancement ligne_;
  std::mutex m_;
  std::condition_variable c_;
  bool fini_ = false;
  std::thread veilleur_;
};

}  // namespace premiers::commandes

#endif
