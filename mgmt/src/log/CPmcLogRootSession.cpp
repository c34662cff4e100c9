#include "log/CPmcLogRootSession.h"

#include <algorithm>
#include <cstring>

#include "util/PmcStatus.h"

int32_t CPmcLogRootSession::query_interface(const char* id, void** out) {
  if (id && out && !std::strcmp(id, pmc_log_id::kRootControl)) {
    *out = static_cast<IPmcLogSession*>(this);
    return 0;
  }
  if (id && out && !std::strcmp(id, pmc_log_id::kRootRegistry)) {
    *out = static_cast<IPmcLogRegistry*>(this);
    return 0;
  }
  return CPmcLogSession::query_interface(id, out);
}

int32_t CPmcLogRootSession::add_target(IPmcLogTarget* target) {
  if (!target) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(root_lock_);
  {
    std::lock_guard<std::mutex> own(lock_);
    for (IPmcLogTarget* t : targets_)
      if (!std::strcmp(t->name(), target->name())) return 0;
    targets_.push_back(target);
  }
  int32_t result = 0;
  for (IPmcLogSession* s : sessions_) {
    int32_t r = s->add_target(target);
    if (r != 0) result = r;
  }
  return result;
}

int32_t CPmcLogRootSession::set_level_mask(int32_t mask) {
  std::lock_guard<std::mutex> hold(root_lock_);
  CPmcLogSession::set_level_mask(mask);
  for (IPmcLogSession* s : sessions_) s->set_level_mask(mask);
  return 0;
}

int32_t CPmcLogRootSession::set_indent(int32_t count) {
  std::lock_guard<std::mutex> hold(root_lock_);
  CPmcLogSession::set_indent(count);
  for (IPmcLogSession* s : sessions_) s->set_indent(count);
  return 0;
}

int32_t CPmcLogRootSession::set_flags(int32_t flags) {
  std::lock_guard<std::mutex> hold(root_lock_);
  CPmcLogSession::set_flags(flags);
  for (IPmcLogSession* s : sessions_) s->set_flags(flags);
  return 0;
}

int32_t CPmcLogRootSession::set_radix(int32_t radix) {
  std::lock_guard<std::mutex> hold(root_lock_);
  if (CPmcLogSession::set_radix(radix) == 0)
    for (IPmcLogSession* s : sessions_) s->set_radix(radix);
  return 0;
}

int32_t CPmcLogRootSession::register_session(IPmcLogSession* session) {
  if (!session) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(root_lock_);
  if (std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end()) return 0;
  session->set_level_mask(get_level_mask());
  session->set_flags(get_flags());
  session->set_radix(get_radix());
  session->set_indent(get_indent());
  std::vector<IPmcLogTarget*> copy;
  {
    std::lock_guard<std::mutex> own(lock_);
    copy = targets_;
  }
  for (IPmcLogTarget* t : copy) {
    int32_t r = session->add_target(t);
    if (r != 0) return r;
  }
  sessions_.push_back(session);
  return 0;
}

IPmcLogSession* CPmcLogRootSession::unregister_session(IPmcLogSession* session) {
  std::lock_guard<std::mutex> hold(root_lock_);
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it == sessions_.end()) return nullptr;
  sessions_.erase(it);
  return session;
}

void CPmcLogRootSession::forget_sessions() {
  std::lock_guard<std::mutex> hold(root_lock_);
  sessions_.clear();
}

void CPmcLogRootSession::forget_targets() {
  std::lock_guard<std::mutex> own(lock_);
  targets_.clear();
}

std::vector<IPmcLogTarget*> CPmcLogRootSession::targets() {
  std::lock_guard<std::mutex> own(lock_);
  return targets_;
}
