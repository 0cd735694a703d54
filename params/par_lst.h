// par_lst: a doubly linked list of parameters with a head node and a
// built-in cursor. A list only points at its parameters; whoever made them
// (the parameter database) owns them and keeps them longer than the list.
#pragma once

class parameter;

class par_lst {
 public:
  par_lst();
  ~par_lst();
  par_lst(const par_lst &) = delete;
  par_lst &operator=(const par_lst &) = delete;

  // Appends after the cursor node (callers append with the cursor on the
  // last node) and moves the cursor onto the new node.
  void append(parameter *p);
  void first() { cur_ = head_; }
  void last();
  void next();
  void prev();
  bool at_end() const { return cur_->next == nullptr; }
  bool at_first_item() const { return cur_->prev == head_; }
  parameter *item() const { return cur_->item; }
  // Nodes behind and ahead of the cursor; the head node counts as ahead.
  int count_after() const;
  int count_before() const;

  // A node of the list. Outside the list only a place for the cursor:
  // here() tells where it stands, go_to() puts it back there. A node lives
  // as long as its list.
  struct node {
    parameter *item;
    node *next;
    node *prev;
  };
  node *here() const { return cur_; }
  void go_to(node *n) { cur_ = n; }

 private:
  node *head_;
  node *cur_;
};
