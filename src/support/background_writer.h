#pragma once
// Writes full buffers of one open file on a thread of its own, so that the
// kernel's copy into the page cache overlaps the making of the next lines.
// The thread starts with the first buffer; small documents never need it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace STD {

class BackgroundWriter {
 public:
  explicit BackgroundWriter(int fd) : fd_(fd) {}
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter();

  // Queues `buffer` behind the ones before and returns an empty buffer to
  // fill next. Waits while enough is queued. Returns the errno of an earlier
  // failed write instead (0 when all went well); then nothing is queued.
  int Submit(std::string& buffer);
  // Waits until everything queued is written; the errno of the first failed
  // write, or 0.
  int Drain();

 private:
  void Run();

  static constexpr std::size_t MaxQueued = 4;

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::vector<std::string> spare_;
  bool writing_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace STD
