// par_lst: the parameter list with a head node and a cursor.
#include "params/par_lst.h"

#include "params/parameter.h"

par_lst::par_lst() : head_(new node{nullptr, nullptr, nullptr}), cur_(head_) {}

par_lst::~par_lst() {
  node *n = head_;
  while (n) {
    node *next = n->next;
    delete n;
    n = next;
  }
}

void par_lst::append(parameter *p) {
  // Callers append with the cursor on the last node; should the cursor stand
  // elsewhere, the new node goes in after it and the rest of the list stays.
  node *n = new node{p, cur_->next, cur_};
  if (cur_->next) cur_->next->prev = n;
  cur_->next = n;
  cur_ = n;
}

void par_lst::last() {
  while (cur_->next) cur_ = cur_->next;
}

void par_lst::next() {
  if (cur_->next) cur_ = cur_->next;
}

void par_lst::prev() {
  if (cur_->prev) cur_ = cur_->prev;
}

int par_lst::count_after() const {
  int n = 0;
  for (const node *p = cur_->next; p; p = p->next) ++n;
  return n;
}

int par_lst::count_before() const {
  int n = 0;
  for (const node *p = cur_->prev; p; p = p->prev) ++n;
  return n;
}
