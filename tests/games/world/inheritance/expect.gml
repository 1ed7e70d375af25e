// Objects are numbered by name: obj_child 0, obj_grandchild 1, obj_parent 2.
// expect: parent create for 0, event_object 2
// expect: grandchild create
// expect: child user 0
// expect: parent user 0
