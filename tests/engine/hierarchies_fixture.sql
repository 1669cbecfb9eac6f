-- A small staff, store and budget fixture for parent-child and ragged hierarchies and a virtual
-- cube, small enough that every expected value can be checked by hand (and by the SQL in the
-- case files' comments).
CREATE TABLE employee (employee_id INTEGER PRIMARY KEY, full_name TEXT NOT NULL,
                       supervisor_id INTEGER NOT NULL, position TEXT NOT NULL);
INSERT INTO employee VALUES
  (1, 'Ann', 0, 'President'),
  (2, 'Bob', 1, 'Manager'),
  (3, 'Cid', 1, 'Clerk'),
  (4, 'Dee', 2, 'Supervisor'),
  (5, 'Eve', 4, 'Clerk'),
  (6, 'Fay', 0, 'Auditor');
-- Every employee with each of its ancestors and itself, as a closure table lists them.
CREATE TABLE employee_closure (supervisor_id INTEGER NOT NULL, employee_id INTEGER NOT NULL,
                               distance INTEGER NOT NULL);
INSERT INTO employee_closure
  WITH RECURSIVE up(supervisor_id, employee_id, distance) AS (
    SELECT employee_id, employee_id, 0 FROM employee
    UNION ALL
    SELECT e.supervisor_id, up.employee_id, up.distance + 1
    FROM up JOIN employee e ON e.employee_id = up.supervisor_id WHERE e.supervisor_id <> 0)
  SELECT * FROM up;
-- Israel has no state of its own (the state repeats the country) and Vatican neither a state
-- nor a city.
CREATE TABLE store (store_id INTEGER PRIMARY KEY, country TEXT NOT NULL, state TEXT NOT NULL,
                    city TEXT, store_name TEXT NOT NULL);
INSERT INTO store VALUES
  (1, 'USA', 'CA', 'San Francisco', 'Store 1'),
  (2, 'USA', 'CA', 'Los Angeles', 'Store 2'),
  (3, 'Israel', 'Israel', 'Haifa', 'Store 3'),
  (4, 'Vatican', 'Vatican', NULL, 'Store 4');
CREATE TABLE payment (employee_id INTEGER NOT NULL, store_id INTEGER NOT NULL,
                      amount INTEGER NOT NULL);
INSERT INTO payment VALUES
  (1, 1, 100), (2, 1, 50), (3, 2, 30), (4, 3, 20), (5, 3, 10), (5, 4, 5), (6, 4, 7);
-- What each store was planned to take in, for a second cube over the same stores.
CREATE TABLE budget (store_id INTEGER NOT NULL, planned INTEGER NOT NULL);
INSERT INTO budget VALUES (1, 200), (2, 40), (3, 25), (4, 10), (1, 20);
