// A record that belongs to one run of the program, and the function that finds it: the way each layer
// keeps its state (the text screen here, the book and its catalogue in book/, the viewer's record in
// viewer/) without any of it outliving the run it was made for.
//
// A RunRecord<T> holds its T and makes it the current one of its type for as long as it lives; current()
// gives the record of the run in progress, so that the layers keep their one-global-record view
// (textScreen(), hintBook(), viewerState()) while the record itself lives in the frame of whoever runs
// the program: run_program.cpp for the screen, the viewer's run for the rest. Records of a type nest:
// the newest is current, and when it goes the one it hid is current again. They must therefore go in
// the reverse order of their making, as objects of one scope do. Outside every run there is no record,
// and asking for one is a fault (std::logic_error), never a record left over from an earlier run.
//
// One thread runs the program, so the current record is a plain pointer.
#pragma once

#include <stdexcept>
#include <utility>

template <typename T>
class RunRecord {
 public:
  template <typename... Arguments>
  explicit RunRecord(Arguments&&... arguments) : record_{std::forward<Arguments>(arguments)...}, hidden_(current_) {
    current_ = &record_;
  }
  ~RunRecord() { current_ = hidden_; }
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;

  T& get() { return record_; }
  const T& get() const { return record_; }

  // The record of the run in progress.
  static T& current() {
    if (current_ == nullptr) throw std::logic_error("a run's record was asked for outside every run");
    return *current_;
  }

 private:
  T record_;
  T* hidden_;
  static inline T* current_ = nullptr;
};
