#include "log/CPmcLogManager.h"

#include <cstring>
#include <new>

#include "log/CPmcLogSettings.h"
#include "util/PmcStatus.h"

CPmcLogManager::CPmcLogManager() {
  factories_.push_back(&stdout_factory_);
  factories_.push_back(&file_factory_);
  sessions_.push_back(&root_);
}

CPmcLogManager::~CPmcLogManager() { empty_lists(); }

void CPmcLogManager::empty_lists() {
  std::lock_guard<std::mutex> hold(lock_);
  // Sessions first: they only point at targets.
  root_.forget_sessions();
  root_.forget_targets();
  for (IPmcLogSession* s : sessions_) s->release();
  sessions_.clear();
  for (IPmcLogTarget* t : targets_) t->destroy();
  targets_.clear();
}

IPmcLogTargetFactory* CPmcLogManager::factory(const char* type_name) {
  for (IPmcLogTargetFactory* f : factories_)
    if (type_name && !std::strcmp(f->type_name(), type_name)) return f;
  return nullptr;
}

IPmcLogSession* CPmcLogManager::open_log_session(const char* name, IPmcLogTarget* target,
                                                 int32_t* status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!name) {
    pmc::put_status(status, pmc::kBadArgument);
    return &null_;
  }
  for (IPmcLogSession* s : sessions_) {
    if (!std::strcmp(s->name(), name)) {
      pmc::put_status(status, 0);
      return s;
    }
  }
  auto* session = new (std::nothrow) CPmcLogSession(name);
  if (!session) {
    pmc::put_status(status, pmc::kNoMemory);
    return &null_;
  }
  int32_t r = root_.register_session(session);
  if (r == 0 && target) r = session->add_target(target);
  if (r != 0) {
    root_.unregister_session(session);
    session->release();
    pmc::put_status(status, r);
    return &null_;
  }
  sessions_.push_back(session);
  pmc::put_status(status, 0);
  return session;
}

IPmcLogSession* CPmcLogManager::query_log_session(const char* name, int32_t* status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!name) {
    pmc::put_status(status, pmc::kBadArgument);
    void* out = nullptr;
    null_.query_interface(pmc_log_id::kRootControl, &out);
    return static_cast<IPmcLogSession*>(out);
  }
  for (IPmcLogSession* s : sessions_) {
    if (!std::strcmp(s->name(), name)) {
      void* out = nullptr;
      s->query_interface(pmc_log_id::kRootControl, &out);
      pmc::put_status(status, out ? 0 : pmc::kFail);
      return static_cast<IPmcLogSession*>(out);
    }
  }
  pmc::put_status(status, pmc::kNotImplemented);
  return nullptr;
}

IPmcLogSession* CPmcLogManager::get_log_session(const char* name, int32_t* status) {
  return open_log_session(name, nullptr, status);
}

IPmcLogTarget* CPmcLogManager::open_log_target(const char* type_name, const char* target_name) {
  if (!type_name) return stdout_factory_.create(nullptr, nullptr);
  IPmcLogTargetFactory* f = factory(type_name);
  if (!f) return stdout_factory_.create(nullptr, nullptr);
  if (!target_name) return f->create(nullptr, nullptr);
  std::lock_guard<std::mutex> hold(lock_);
  for (IPmcLogTarget* t : targets_) {
    if (!std::strcmp(t->name(), target_name)) {
      if (!std::strcmp(t->type_name(), type_name)) return t;
      return f->create(nullptr, nullptr);
    }
  }
  IPmcLogTarget* t = f->create(target_name, nullptr);
  if (!t) return f->create(nullptr, nullptr);
  // The shared null targets are never listed: the list destroys what it holds.
  if (t == CPmcLogNullTarget::null_file() || t == CPmcLogNullTarget::null_standard()) return t;
  targets_.push_back(t);
  return t;
}

IPmcLogTarget* CPmcLogManager::find_log_target(const char* name, int32_t* status) {
  if (!name) {
    pmc::put_status(status, pmc::kBadArgument);
    return stdout_factory_.create(nullptr, nullptr);
  }
  std::lock_guard<std::mutex> hold(lock_);
  pmc::put_status(status, 0);
  for (IPmcLogTarget* t : targets_)
    if (!std::strcmp(t->name(), name)) return t;
  return stdout_factory_.create(nullptr, nullptr);
}

int32_t CPmcLogManager::register_target_factory(IPmcLogTargetFactory* factory) {
  if (!factory) return pmc::kBadArgument;
  std::lock_guard<std::mutex> hold(lock_);
  factories_.push_back(factory);
  return 0;
}

void CPmcLogManager::reset_log() {
  empty_lists();
  std::lock_guard<std::mutex> hold(lock_);
  sessions_.push_back(&root_);
}

size_t CPmcLogManager::session_count() {
  std::lock_guard<std::mutex> hold(lock_);
  return sessions_.size();
}

size_t CPmcLogManager::target_count() {
  std::lock_guard<std::mutex> hold(lock_);
  return targets_.size();
}

CPmcLogManager* pmc_get_log_manager(int32_t* status) {
  // Built on first use in static storage, not on the heap: the library's
  // callers unload it, and the sessions and targets must go with it. The
  // settings file is read once, right after.
  static CPmcLogManager instance;
  static CPmcLogManager* manager = [] {
    CPmcLogSettings::apply_default(&instance);
    return &instance;
  }();
  pmc::put_status(status, 0);
  return manager;
}

int32_t pmc_log(const char* session, int32_t level, const char* format, ...) {
  int32_t status = 0;
  IPmcLogSession* s = pmc_get_log_manager()->get_log_session(session, &status);
  if (!s) return status;
  va_list args;
  va_start(args, format);
  int32_t r = s->write_log_va(level, format, args);
  va_end(args);
  return r;
}

PmcTraceScope::PmcTraceScope(const char* function, const char* session)
    : function_(function), session_(session) {
  pmc_log(session_, PMC_LOG_TRACE, "[%s] enter.", function_);
}

PmcTraceScope::~PmcTraceScope() { pmc_log(session_, PMC_LOG_TRACE, "[%s] exit.", function_); }
