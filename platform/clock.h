// Time. now() is real time in seconds since the run began: wall time in a
// window, virtual time headless (advanced in frames of exactly 1/60 s).
// Local date and time come from here too, so a test or script can set the day.
//
// Dates are written and read in the en-US general form whatever the machine's
// locale ("12/22/2026 11:59:00 PM"), so a stored date never changes meaning.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A local calendar date and time, to the second.
struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  static DateTime min_value() { return {}; }  // 1/1/0001 12:00:00 AM
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  DateTime date() const { return {year, month, day, 0, 0, 0}; }
  // Whole days from this date to other's date (calendar days).
  int64_t days_until(const DateTime& other) const;
  int64_t to_seconds() const;  // seconds since 1/1/0001
  static DateTime from_seconds(int64_t s);
  DateTime add_seconds(int64_t s) const { return from_seconds(to_seconds() + s); }
  // "12/22/2026 11:59:00 PM"
  std::string to_general() const;
  // Parses the general form; empty when it cannot be read.
  static std::optional<DateTime> parse(std::string_view text);
  // Parses, or gives min_value() for text that cannot be read.
  static DateTime parse_or_min(std::string_view text);
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;        // seconds of real time
  virtual uint64_t frame() const = 0;    // frames drawn so far
  virtual double delta() const = 0;      // seconds of the last frame
  // Local date and time; offset_ lets a script or test set the day.
  DateTime local_now() const;
  void set_local_now(const DateTime& dt);

 protected:
  virtual int64_t system_local_seconds() const;  // seconds since 1/1/0001, local
  std::optional<int64_t> set_at_system_;
  std::optional<int64_t> set_value_;
  double set_at_now_ = 0;
};

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Headless: virtual time, a frame at a time.
class VirtualClock : public Clock {
 public:
  double now() const override { return static_cast<double>(frame_) * kFrameSeconds; }
  uint64_t frame() const override { return frame_; }
  double delta() const override { return kFrameSeconds; }
  void advance_frames(uint64_t n = 1) { frame_ += n; }

 protected:
  int64_t system_local_seconds() const override;  // 12/22/2026 12:00:00 PM plus now()

 private:
  uint64_t frame_ = 0;
};

// In a window: wall time.
class RealClock : public Clock {
 public:
  RealClock();
  double now() const override;
  uint64_t frame() const override { return frame_; }
  double delta() const override { return delta_; }
  void begin_frame();

 private:
  double start_;
  double last_ = 0, delta_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace eng
