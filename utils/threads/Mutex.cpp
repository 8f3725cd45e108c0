#include "utils/threads/Mutex.h"

// POSIX results are deliberately not examined: with a valid, recursive mutex none of these calls can fail in a
// way the caller could act on.
Mutex::Mutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }

void Mutex::acquire() { pthread_mutex_lock(&mutex_); }

void Mutex::release() { pthread_mutex_unlock(&mutex_); }
