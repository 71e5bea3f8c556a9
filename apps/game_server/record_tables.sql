-- The record endpoint's tables and their seed rows. A record is its owner's user number and record
-- number with an id the server gives; every other column is a field the client may write and ask
-- for, named by the client's field modes: text fields (name, comment, title, message, text.*,
-- label.*, t1, t2, ...), binary fields (data.*, image.*, b1, b2, ...) and plain ones (numbers).
-- The client's table name T is the table records_T; none is the table records.
CREATE TABLE records (
  record_id INTEGER PRIMARY KEY,
  user_number INTEGER NOT NULL,
  record_no INTEGER NOT NULL,
  name TEXT,
  comment TEXT,
  t1 TEXT,
  score INTEGER,
  level INTEGER,
  money INTEGER,
  data BLOB,
  b1 BLOB,
  UNIQUE (user_number, record_no)
);
CREATE TABLE records_towns (
  record_id INTEGER PRIMARY KEY,
  user_number INTEGER NOT NULL,
  record_no INTEGER NOT NULL,
  name TEXT,
  population INTEGER,
  rank INTEGER,
  image BLOB,
  UNIQUE (user_number, record_no)
);
INSERT INTO records (user_number, record_no, name, score, level) VALUES (900, 1, 'Seed player', 4200, 7);
INSERT INTO records_towns (user_number, record_no, name, population, rank) VALUES (900, 1, 'Harbour Row', 1520, 3);
INSERT INTO records_towns (user_number, record_no, name, population, rank) VALUES (901, 1, 'Cedar Hill', 880, 9);
