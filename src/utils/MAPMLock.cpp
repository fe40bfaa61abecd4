// The number library's process-wide lock hooks, and its start-up and shut-down.
#include <vantor/utils/MAPM.hpp>

#include <xercesc/util/Mutexes.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <mpfr.h>

XERCES_CPP_NAMESPACE_USE

namespace {

XMLMutex* m_apm_semaphore = nullptr;

}  // namespace

extern "C" {

void m_apm_mt_initialize() {
  if (m_apm_semaphore != nullptr) return;
  MemoryManager* mm = XMLPlatformUtils::fgMemoryManager;
  m_apm_semaphore = new (mm) XMLMutex(mm);
}

void m_apm_mt_terminate() {
  delete m_apm_semaphore;
  m_apm_semaphore = nullptr;
}

// Without the mutex there is nothing to hold: entering is then a no-op
// rather than a null dereference.
void m_apm_enter() {
  if (m_apm_semaphore != nullptr) m_apm_semaphore->lock();
}

void m_apm_leave() {
  if (m_apm_semaphore != nullptr) m_apm_semaphore->unlock();
}

void m_apm_library_initialize() {
  m_apm_mt_initialize();
}

void m_apm_library_terminate() {
  mpfr_free_cache();
  m_apm_mt_terminate();
}

}  // extern "C"
