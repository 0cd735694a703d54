// par_lst: a doubly linked list of parameters with a head node and a
// built-in cursor. A list only points at its parameters; whoever made them
// (the parameter database) owns them and keeps them longer than the list.
//
// Walking a list: `for (parameter &p : list)` visits its parameters in
// order and leaves the cursor alone. A walk whose work goes by the cursor
// (the view's, or a poll that looks at the parameter just done) takes
// `for (parameter *p : list.cursor_walk())` instead.
#pragma once
#include <cstddef>
#include <iterator>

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

  // The parameters in order, from the first node behind the head; nodes
  // without a parameter are passed over. The cursor stays where it is.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = parameter;
    using difference_type = std::ptrdiff_t;
    using pointer = parameter *;
    using reference = parameter &;

    iterator() = default;
    parameter &operator*() const { return *n_->item; }
    parameter *operator->() const { return n_->item; }
    iterator &operator++() {
      n_ = skip_empty(n_->next);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator &o) const { return n_ == o.n_; }
    bool operator!=(const iterator &o) const { return n_ != o.n_; }
    // The node the walk stands on, for go_to.
    node *place() const { return n_; }

   private:
    friend class par_lst;
    explicit iterator(node *n) : n_(skip_empty(n)) {}
    static node *skip_empty(node *n) {
      while (n && !n->item) n = n->next;
      return n;
    }
    node *n_ = nullptr;
  };
  iterator begin() const { return iterator(head_->next); }
  iterator end() const { return iterator(); }

  // The walk with the cursor: first, then next onto every node until the
  // last, each node's parameter given as it is reached (null on a node
  // without one: the head of an empty list is stood on once). A break
  // leaves the cursor on the node of the break, a whole walk on the last.
  class cursor_range {
   public:
    class iterator {
     public:
      parameter *operator*() const { return l_->item(); }
      iterator &operator++() {
        if (l_->at_end())
          l_ = nullptr;
        else
          l_->next();
        return *this;
      }
      bool operator!=(const iterator &o) const { return l_ != o.l_; }

     private:
      friend class cursor_range;
      explicit iterator(par_lst *l) : l_(l) {}
      par_lst *l_;
    };
    iterator begin() {
      l_.first();
      l_.next();
      return iterator(&l_);
    }
    iterator end() { return iterator(nullptr); }

   private:
    friend class par_lst;
    explicit cursor_range(par_lst &l) : l_(l) {}
    par_lst &l_;
  };
  cursor_range cursor_walk() { return cursor_range(*this); }

 private:
  node *head_;
  node *cur_;
};
