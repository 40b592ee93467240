; find books
"Find books" 10 10 200 60
"Title:" Title 5 5 40 12 50 5 100 12
"Author:" Author 5 20 40 12 50 20 100 12
"Pages:" Pages 5 35 40 12 50 35 100 12
